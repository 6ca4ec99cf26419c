/*
 * Shows the brand picture, the maker's name, phone and e-mail lines, and a clickable web address
 * whose link opens through a replaceable openUrl function.
 */
#include "main/core/windows/tfrm_about.h"

#include "main/core/windows/brand_picture.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_about::Tfrm_about(const MakerContact& contact, QWidget* parent, std::function<bool(const QUrl&)> openUrl)
    : BaseDialog(parent)
    , website_(contact.website)
    , openUrl_(openUrl ? std::move(openUrl) : [](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    setWindowTitle(u"关于"_s);
    auto* page = new QVBoxLayout(this);
    auto* picture = new QLabel;
    picture->setObjectName(u"picture"_s);
    picture->setPixmap(drawBrandPicture(QSize(400, 220)));
    page->addWidget(picture);
    const QStringList lines{u"开发：%1"_s.arg(contact.name), u"电话：%1"_s.arg(contact.phone),
                            u"邮箱：%1"_s.arg(contact.email)};
    for (const QString& line : lines)
        page->addWidget(new QLabel(line));
    auto* web = new QLabel(u"网址：<a href=\"%1\">%2</a>"_s.arg(
        website_.toString(QUrl::FullyEncoded).toHtmlEscaped(), website_.toDisplayString().toHtmlEscaped()));
    web->setObjectName(u"website"_s);
    web->setTextFormat(Qt::RichText);
    web->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The activated link text is ignored; openWebsite opens website_ itself.
    connect(web, &QLabel::linkActivated, this, [this] { openWebsite(); });
    page->addWidget(web);
    auto* close = new QPushButton(u"关闭"_s);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    page->addWidget(close, 0, Qt::AlignRight);
}

void Tfrm_about::openWebsite()
{
    // An invalid or empty address opens nothing.
    if (website_.isValid()) openUrl_(website_);
}

} // namespace cl
