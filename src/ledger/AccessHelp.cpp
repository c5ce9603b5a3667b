/*
 * Builds the About box texts and the mail, home-page and demo links from the custom section of the
 * settings store, opens links through a Launcher and starts the system-information program. Each
 * setting is read trimmed. A blank or invalid one gives an empty QUrl or a "（未设置）" placeholder
 * instead of an error.
 */
#include "ledger/AccessHelp.h"

#include "ledger/Prompter.h"
#include "store/SettingsKeys.h"
#include "store/SettingsStore.h"

namespace ost {

namespace {
QString setting(const SettingsStore& s, const QString& key)
{
    return s.value(kTumvecApp, kCustomSection, key, QString()).trimmed();
}

QUrl webUrl(const SettingsStore& s, const QString& key)
{
    const QString text = setting(s, key);
    if (text.isEmpty())
        return QUrl();
    // fromUserInput supplies a scheme for text that has none, so a bare host name in the settings
    // still opens as a web address.
    const QUrl url = QUrl::fromUserInput(text);
    return url.isValid() ? url : QUrl();
}
} // namespace

QString versionNumber()
{
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

AboutTexts aboutTexts(const SettingsStore& settings)
{
    AboutTexts t;
    t.title = kProductTitle;
    t.caption = QStringLiteral("关于 ") + t.title;
    t.version = QStringLiteral("版本 ") + versionNumber();
    t.description = t.title
                    + QStringLiteral("是为彩民开发的一款研究、交流彩票规律和资金管理的工具，纯属兴趣爱好。"
                                     "严禁用于赌博活动，否则造成的非法后果由使用者承担！");
    QString mail = setting(settings, kMailUrlKey);
    // The About box shows the bare address, while mailUrl adds the same prefix back when it is
    // missing; both checks ignore letter case.
    if (mail.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        mail = mail.mid(7);
    const QString home = setting(settings, kHomeUrlKey);
    t.contact = QStringLiteral("联系作者：") + (mail.isEmpty() ? QStringLiteral("（未设置）") : mail);
    t.homePage = QStringLiteral("软件主页：") + (home.isEmpty() ? QStringLiteral("（未设置）") : home);
    t.warning = QStringLiteral("警告：本软件仅供研究和交流之用，任何人不得将其用于赌博活动。");
    return t;
}

QUrl mailUrl(const SettingsStore& settings)
{
    QString text = setting(settings, kMailUrlKey);
    if (text.isEmpty())
        return QUrl();
    if (!text.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        text.prepend(QStringLiteral("mailto:"));
    const QUrl url(text);
    return url.isValid() ? url : QUrl();
}

QUrl homeUrl(const SettingsStore& settings) { return webUrl(settings, kHomeUrlKey); }
QUrl demoUrl(const SettingsStore& settings) { return webUrl(settings, kDemoUrlKey); }

bool openLink(Launcher& launcher, const QUrl& url)
{
    // The empty or invalid URLs that the builders return for blank settings are refused without
    // calling the launcher.
    if (url.isEmpty() || !url.isValid())
        return false;
    return launcher.openUrl(url);
}

bool StartSysInfo(const SettingsStore& settings, Launcher& launcher, Prompter& prompter)
{
    QString program = setting(settings, kSysInfoKey);
    // Candidates are searched only when no program is configured, and the first one found is used.
    if (program.isEmpty()) {
        for (const QString& name : kSysInfoCandidates) {
            program = launcher.findProgram(name);
            if (!program.isEmpty())
                break;
        }
    }
    // A configured program that fails to start is not replaced by a candidate; the unavailable
    // message is shown instead.
    if (!program.isEmpty() && launcher.startProgram(program))
        return true;
    prompter.message(QStringLiteral("此时系统信息不可用"), QString());
    return false;
}

} // namespace ost
