#pragma once

#include "main/core/framework/edit_window.h"

class QLineEdit;
class QPlainTextEdit;

namespace cl {

// "公司信息": the company details printed on forms; the company name is shown, not edited here.
class Tfrm_company : public EditWindow {
    Q_OBJECT
public:
    explicit Tfrm_company(FormContext context, QWidget* parent = nullptr);

    void load();

    QLineEdit* box(const QString& column) const;
    QPlainTextEdit* remarkBox() const { return remark_; }
    QLineEdit* companyNameBox() const { return name_; }

protected:
    bool save() override;
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit *name_, *address_, *tel_, *netaddress_, *email_, *fax_, *openbank_, *accountnumber_;
    QPlainTextEdit* remark_;
    bool loaded_ = false;
};

} // namespace cl
