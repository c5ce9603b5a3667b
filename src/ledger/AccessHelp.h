#pragma once
// The About box's texts and the help menu's links: a new mail to the maker, his
// home page, the download of the demonstration recording, and the system's
// information tool. What is started goes through a Launcher, so that the rules
// can be driven without starting anything.
//
// The addresses are settings of the application "Tumvec", section "Custom"
// (their keys named in store/SettingsKeys.h), all empty unless set; an empty
// address opens nothing:
//   "MailUrl"  the maker's contact address (a plain address, or a "mailto:" URL)
//   "HomeUrl"  the maker's home page
//   "DemoUrl"  the download address of the demonstration recording
//   "SysInfo"  the system-information program to start; when empty, the first of
//              kSysInfoCandidates found on the PATH is started

#include <QString>
#include <QStringList>
#include <QUrl>

namespace ost {

class Prompter;
class SettingsStore;

// The version is the build's (the project version of CMakeLists.txt).
inline constexpr int kVersionMajor = OSTREVAN_VERSION_MAJOR;
inline constexpr int kVersionMinor = OSTREVAN_VERSION_MINOR;
inline constexpr int kVersionRevision = OSTREVAN_VERSION_PATCH;

inline const QString kProductTitle = QStringLiteral("Ostrevan");

// "0.1.0": the version as the About box and --version show it.
QString versionNumber();

// Programs tried in turn on the PATH when no system-information program is set.
inline const QStringList kSysInfoCandidates = {
    QStringLiteral("hardinfo"), QStringLiteral("hardinfo2"), QStringLiteral("kinfocenter"),
    QStringLiteral("gnome-system-monitor"), QStringLiteral("plasma-systemmonitor")};

// Starts what the help menu and the About box open.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens an address with the desktop's program for it; false when nothing opened.
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts a program on its own, not waiting for it; false when it did not start.
    virtual bool startProgram(const QString& program) = 0;
    // The full path of a program found on the PATH, or "".
    virtual QString findProgram(const QString& name) = 0;
};

struct AboutTexts {
    QString caption;     // "关于 " and the title
    QString title;
    QString version;     // "版本 " major.minor.revision
    QString description;
    QString contact;     // the maker's contact address
    QString homePage;    // the maker's home page
    QString warning;
};
AboutTexts aboutTexts(const SettingsStore& settings);

// The address a help link opens, from its setting; empty when nothing is set.
QUrl mailUrl(const SettingsStore& settings);
QUrl homeUrl(const SettingsStore& settings);
QUrl demoUrl(const SettingsStore& settings);

// Opens an address unless it is empty; false when nothing opened. Never fails
// in any other way.
bool openLink(Launcher& launcher, const QUrl& url);

// "系统信息(&S)...": starts the system-information program, or shows
// "此时系统信息不可用" when none is set or found, or it does not start.
bool StartSysInfo(const SettingsStore& settings, Launcher& launcher, Prompter& prompter);

} // namespace ost
