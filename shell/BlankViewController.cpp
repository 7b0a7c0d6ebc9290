#include "BlankViewController.h"

#include "shell/AppDelegate.h"
#include "shell/MainDocumentController.h"

BlankViewController::BlankViewController(QWidget* parent)
    : QWidget(parent)
{
}

BlankViewController::~BlankViewController() = default;

void BlankViewController::reloadData()
{
    recentFiles_ = MainDocumentController::sharedDocumentController().recentDocumentURLs();
    if (AppDelegate* app = AppDelegate::sharedInstance())
        recentFiles_ = app->filterOpenedFilesSelect(recentFiles_, false);
}
