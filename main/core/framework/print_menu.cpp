/*
 * Creates a button that opens its menu as soon as it is pressed. The menu holds two actions, made
 * disabled and named so that a window can find them with findChild. The menu is owned by the
 * button.
 */
#include "main/core/framework/print_menu.h"

#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace cl {

QToolButton* makePrintMenuButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(u"btn_print"_s);
    button->setText(u"打印"_s);
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    for (const auto& [name, text] :
         {std::pair{u"print_report"_s, u"打印报表"_s}, {u"design_style"_s, u"设计样式"_s}}) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setEnabled(false);
    }
    button->setMenu(menu);
    return button;
}

} // namespace cl
