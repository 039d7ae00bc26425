#include "menutitle.h"

MenuTitle::MenuTitle(QWidget *parent)
    : QWidget(parent)
{
}

void MenuTitle::setTranslator(QTranslator *, int) {}
void MenuTitle::retranslate() {}
void MenuTitle::showCurrentMode() {}
void MenuTitle::setConnectButton(QString) {}
void MenuTitle::resetConnectButton() {}
void MenuTitle::export_Batch_slot() {}
void MenuTitle::import_Batch_slot() {}
void MenuTitle::export_Full_slot() {}
void MenuTitle::Gate_Slot() {}
void MenuTitle::LoadMode(QAction *) {}
void MenuTitle::SaveMode(QAction *) {}
void MenuTitle::LoadPC() {}
void MenuTitle::SavePC() {}
void MenuTitle::LoadAllPC() {}
void MenuTitle::SaveAllPC() {}
void MenuTitle::changeLanguage(QAction *) {}
void MenuTitle::Updata() {}
void MenuTitle::on_toolButton_Route_clicked() {}
void MenuTitle::on_toolButton_connect_clicked() {}
void MenuTitle::on_toolButton_Reset_clicked() {}
void MenuTitle::setConnectType(int) {}
