#include "LanguageDispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <stdexcept>

namespace zepra::i18n {

namespace {

// Qt's catalogue of a language, or none when Qt's source texts serve.
std::unique_ptr<QTranslator> qtCatalogue(int language)
{
    const char *suffix = language == LanguageDispatcher::Portuguese ? "pt_BR"
                         : language == LanguageDispatcher::Spanish  ? "es"
                                                                    : nullptr;
    if (!suffix)
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + QLatin1String(suffix), LanguageDispatcher::qtTranslationsPath()))
        return nullptr;
    return translator;
}

void replaceTranslator(std::unique_ptr<QTranslator> &current, std::unique_ptr<QTranslator> next)
{
    if (current)
        QCoreApplication::removeTranslator(current.get());
    current = std::move(next);
    if (current)
        QCoreApplication::installTranslator(current.get());
}

} // namespace

LanguageDispatcher::LanguageDispatcher(const QString &qmPrefix, QObject *parent)
    : QObject(parent), m_qmPrefix(qmPrefix)
{
    // The screens start in Portuguese; so do Qt's own dialogs.
    if (QCoreApplication::instance())
        replaceTranslator(m_qtTranslator, qtCatalogue(m_active));
}

LanguageDispatcher::~LanguageDispatcher()
{
    // The application may already be gone when the process ends.
    if (!QCoreApplication::instance())
        return;
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    if (m_qtTranslator)
        QCoreApplication::removeTranslator(m_qtTranslator.get());
}

QStringList LanguageDispatcher::languageNames()
{
    return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
}

QString LanguageDispatcher::qtTranslationsPath()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    if (language < Portuguese || language > English)
        language = Portuguese;
    if (language == m_active)
        return;

    std::unique_ptr<QTranslator> translator;
    if (language != Portuguese) {
        translator = std::make_unique<QTranslator>();
        const QString file = m_qmPrefix + (language == Spanish ? QStringLiteral("_es.qm") : QStringLiteral("_en.qm"));
        if (!translator->load(file))
            throw std::runtime_error("Translation file not found: " + file.toStdString());
    }
    replaceTranslator(m_translator, std::move(translator));
    replaceTranslator(m_qtTranslator, qtCatalogue(language));
    m_active = language;
    // The application posts the change to its windows; deliver it now so
    // that every open window shows the new language when we return.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    emit activeLanguageChanged(language);
}

} // namespace zepra::i18n
