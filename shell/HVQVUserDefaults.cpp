/*
 * The sidebar setter hands its fixed key to the general bool writer, which stores the value and
 * synchronizes before returning.
 */
#include "shell/HVQVUserDefaults.h"

#include "platform/UserDefaults.h"

void HVQVUserDefaults::setLeftSideViewVisible(bool visible)
{
    setBOOLForKey(visible, kHVFolvane_MainViewSideBarVisible_LeftView);
}

void HVQVUserDefaults::setBOOLForKey(bool value, const QString& key)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setBoolForKey(value, key);
    defaults.synchronize();
}
