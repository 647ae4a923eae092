#pragma once

#include <QHash>
#include <QString>
#include <mutex>

namespace zepra::webservices {

// Namespaces of the service descriptions that name a peer's internet
// domain. They are deployment settings, read from the [WebServices] group of
// the settings file (or the application's QSettings when none is given);
// no value for them is compiled in. Read when a unit registers itself.
class WebServiceSettings {
public:
    // Default namespace of the peers' .NET service tooling (target namespace
    // of the freight platform's interfaces).
    static constexpr QLatin1StringView ServiceNamespace{"ServiceNamespace"};
    // Data-contract prefix of the peers' framework, followed by the type's
    // namespace in the peer's code.
    static constexpr QLatin1StringView DataContractPrefix{"DataContractPrefix"};
    // Namespace of the framework's arrays of scalars (ArrayOfint, ArrayOfstring).
    static constexpr QLatin1StringView ArraysNamespace{"ArraysNamespace"};
    // Message namespace of the framework (streamed uploads).
    static constexpr QLatin1StringView MessageNamespace{"MessageNamespace"};

    static WebServiceSettings &instance();

    void setSettingsFile(const QString &iniPath);
    // Overrides one key for this process; tests set their values this way.
    void setValue(const QString &key, const QString &value);
    // Empty when the key is not set.
    QString value(const QString &key) const;

private:
    mutable std::mutex m_mutex;
    QString m_iniPath;
    QHash<QString, QString> m_overrides;
};

} // namespace zepra::webservices
