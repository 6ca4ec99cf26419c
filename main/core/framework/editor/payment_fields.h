#pragma once

#include "common/money.h"
#include "main/core/framework/form_context.h"
#include "main/core/services/document_payment.h"

#include <QObject>
#include <QVariantMap>
#include <functional>

class QLineEdit;
class QRadioButton;
class QWidget;

namespace cl {

class DocumentLinesModel;

// The captions of the choice between owing and waiving the rest: as first shown, and the
// prefixes they take with the rest and "元" on every change of the amounts.
struct PaymentCaptions {
    QString owe;
    QString waive;
    QString oweWithRest;
    QString waiveWithRest;
};

// The amount fields of a document that is paid at once: the amount due (read-only, the total of
// the lines), the amount paid (F5), the rest (read-only) and what becomes of the rest — owed by
// the debtor or waived by the creditor. The editor lays the fields out; this keeps them in step
// with the lines, hands the split to the header and gives the window its key F5. The amount paid
// is a number field (negative on returns).
class PaymentFields : public QObject {
    Q_OBJECT
public:
    PaymentFields(PaymentCaptions captions, std::function<Money()> due, const FormContext& context,
                  QWidget* window);

    QLineEdit* dueBox() const { return due_; }
    QLineEdit* paidBox() const { return paid_; }
    QLineEdit* restBox() const { return rest_; }
    QRadioButton* oweChoice() const { return owe_; }
    QRadioButton* waiveChoice() const { return waive_; }

    Money due() const { return dueOf_(); }
    Money paid() const;
    Money rest() const { return (due() - paid()).roundedToCents(); }
    Remainder remainder() const;

    // Recomputes the amounts whenever the lines change.
    void follow(const DocumentLinesModel* lines);
    // Shows the stored payment: the amount paid and the choice it was saved with.
    void show(const QVariantMap& header);
    // Writes fact, arrearage and favourable as the fields stand.
    void putInto(QVariantMap& header) const;
    // The rest as a printed form states it: `owed` or `waived` + rest + "元"; empty when nothing rests.
    QString restText(const QString& owed, const QString& waived) const;
    // F5.
    void focusPaid();
    void update();

private:
    PaymentCaptions captions_;
    std::function<Money()> dueOf_;
    QLineEdit* due_;
    QLineEdit* paid_;
    QLineEdit* rest_;
    QRadioButton* owe_;
    QRadioButton* waive_;
};

} // namespace cl
