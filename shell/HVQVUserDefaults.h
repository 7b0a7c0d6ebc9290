#pragma once
// The left sidebar's stored visibility. It is written, but the sidebar opens closed
// whatever was stored: leftViewVisible() answers false.

#include <QString>

inline const QString kHVFolvane_MainViewSideBarVisible_LeftView =
    QStringLiteral("kHVFolvane_MainViewSideBarVisible_LeftView");

class HVQVUserDefaults {
public:
    HVQVUserDefaults() = delete;
    static void setLeftSideViewVisible(bool visible);
    static bool leftViewVisible() { return false; }
    // Writes a bool to the preferences and synchronizes at once.
    static void setBOOLForKey(bool value, const QString& key);
};
