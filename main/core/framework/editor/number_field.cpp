#include "main/core/framework/editor/number_field.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Twelve whole digits: more than any price or quantity, well inside the range of Money. An empty
// field is complete: whether it may stay empty is the window's rule.
QString numberPattern(int decimals, NumberSign sign)
{
    const QString minus = sign == NumberSign::Signed ? u"-?"_s : QString();
    if (decimals <= 0) return u"(%1\\d{1,12})?"_s.arg(minus);
    return u"(%1(\\d{1,12}(\\.\\d{0,%2})?|\\.\\d{1,%2}))?"_s.arg(minus).arg(decimals);
}

QString reasonText(int decimals, NumberSign sign)
{
    QString reason = decimals > 0 ? u"请输入数字，最多%1位小数"_s.arg(decimals) : u"请输入整数"_s;
    if (sign == NumberSign::NotNegative) reason += u"，不能为负数"_s;
    return reason + u"。"_s;
}

// Says why when the user leaves the field with an incomplete number; focus that moves to another
// window (a message box, a dialog) is no leaving.
class IncompleteNumberWatch : public QObject {
public:
    IncompleteNumberWatch(QLineEdit* box, QString reason,
                          std::function<void(const QString&, const QString&, QWidget*)> tell)
        : QObject(box)
        , box_(box)
        , reason_(std::move(reason))
        , tell_(std::move(tell))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut || !tell_) return false;
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason) return false;
        if (box_->hasAcceptableInput()) return false;
        // After the focus has moved: the message box must not interrupt the focus change.
        QTimer::singleShot(0, this, [this, text = box_->text()] {
            tell_(u"“%1”不是完整的数字!"_s.arg(text), reason_, box_->window());
        });
        return false;
    }

private:
    QLineEdit* box_;
    QString reason_;
    std::function<void(const QString&, const QString&, QWidget*)> tell_;
};

} // namespace

QValidator* numberValidator(int decimals, NumberSign sign, QObject* parent)
{
    return new QRegularExpressionValidator(QRegularExpression(numberPattern(decimals, sign)), parent);
}

void makeNumberField(QLineEdit* box, int decimals, NumberSign sign, const FormContext& context)
{
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setValidator(numberValidator(decimals, sign, box));
    new IncompleteNumberWatch(box, reasonText(decimals, sign), context.tell);
}

} // namespace cl
