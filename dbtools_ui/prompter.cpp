/*
 * Builds a Prompter whose functions open standard message boxes. Each lambda holds a QPointer, so
 * a deleted parent becomes null and the box opens without owner.
 */
#include "dbtools_ui/prompter.h"

#include <QMessageBox>
#include <QPointer>

namespace cl {

Prompter Prompter::standard(QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    Prompter p;
    p.inform = [owner](const QString& caption, const QString& text) {
        QMessageBox::information(owner, caption, text);
    };
    p.warn = [owner](const QString& caption, const QString& text) {
        QMessageBox::warning(owner, caption, text);
    };
    p.ask = [owner](const QString& caption, const QString& question) {
        // Only Ok gives true; Cancel or closing the box gives false.
        return QMessageBox::question(owner, caption, question, QMessageBox::Ok | QMessageBox::Cancel) ==
               QMessageBox::Ok;
    };
    return p;
}

} // namespace cl
