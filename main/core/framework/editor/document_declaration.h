#pragma once

#include "main/core/services/document_lines.h"
#include "main/core/services/document_service.h"

#include <QStringList>

namespace cl {

// What a document editor declares about itself; the DocumentWindow base owns the machinery.
struct DocumentDeclaration {
    QString captionText;
    LineColumns lineColumns;
    QString countColumn;    // footer "记录条数：N" under this line column
    QStringList sumColumns; // footer sums under these number columns
    QString saveText = QStringLiteral("保存(F2)");
    SaveKind saveKind = SaveKind::Draft; // what F2 does: a temporary save, or saving with postings
    QString postText;                    // the posting command (F4); empty: none
    bool closeAfterSave = false;         // a temporary save closes the editor

    DocumentDeclaration& caption(const QString& text)
    {
        captionText = text;
        return *this;
    }
    DocumentDeclaration& lines(LineColumns columns)
    {
        lineColumns = std::move(columns);
        return *this;
    }
    DocumentDeclaration& countUnder(const QString& field)
    {
        countColumn = field;
        return *this;
    }
    DocumentDeclaration& sumUnder(const QStringList& fields)
    {
        sumColumns = fields;
        return *this;
    }
    DocumentDeclaration& save(const QString& text, SaveKind kind = SaveKind::Draft)
    {
        saveText = text;
        saveKind = kind;
        return *this;
    }
    DocumentDeclaration& posting(const QString& text)
    {
        postText = text;
        return *this;
    }
    DocumentDeclaration& closesAfterSave()
    {
        closeAfterSave = true;
        return *this;
    }
};

} // namespace cl
