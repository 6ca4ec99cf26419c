#pragma once

#include "main/core/framework/base_dialog.h"

#include <QUrl>
#include <functional>

namespace cl {

// The maker's contact lines of the about window.
struct MakerContact {
    QString name;
    QString phone;
    QString email;
    QUrl website;
};

// "关于": the picture and the maker's contact lines; the web-address line opens the browser.
class Tfrm_about : public BaseDialog {
    Q_OBJECT
public:
    // `openUrl` defaults to the desktop's browser.
    explicit Tfrm_about(const MakerContact& contact, QWidget* parent = nullptr,
                        std::function<bool(const QUrl&)> openUrl = {});

    // Opens the web address as a click on its line does.
    void openWebsite();

private:
    QUrl website_;
    std::function<bool(const QUrl&)> openUrl_;
};

} // namespace cl
