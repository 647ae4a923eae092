/*
 * Looks up a setting by key, first among the overrides held in memory and then in the settings
 * file. One mutex guards the overrides and the file path.
 */
#include "WebServiceSettings.h"

#include <QSettings>
#include <memory>

namespace zepra::webservices {

WebServiceSettings &WebServiceSettings::instance()
{
    static WebServiceSettings settings;
    return settings;
}

void WebServiceSettings::setSettingsFile(const QString &iniPath)
{
    std::lock_guard lock(m_mutex);
    m_iniPath = iniPath;
}

void WebServiceSettings::setValue(const QString &key, const QString &value)
{
    std::lock_guard lock(m_mutex);
    m_overrides.insert(key, value);
}

QString WebServiceSettings::value(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    // An override that is present wins even when its value is empty.
    if (const auto it = m_overrides.constFind(key); it != m_overrides.cend())
        return *it;
    // Created for each lookup, so a changed path counts from the next call.
    const auto settings = m_iniPath.isEmpty() ? std::make_unique<QSettings>()
                                              : std::make_unique<QSettings>(m_iniPath, QSettings::IniFormat);
    return settings->value(QStringLiteral("WebServices/") + key).toString();
}

} // namespace zepra::webservices
