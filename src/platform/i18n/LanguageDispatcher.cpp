#include "LanguageDispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTranslator>
#include <stdexcept>

namespace zepra::i18n {

LanguageDispatcher::LanguageDispatcher(const QString &qmPrefix, QObject *parent)
    : QObject(parent), m_qmPrefix(qmPrefix)
{
}

LanguageDispatcher::~LanguageDispatcher()
{
    // The application may already be gone when the process ends.
    if (m_translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_translator.get());
}

QStringList LanguageDispatcher::languageNames()
{
    return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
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
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator = std::move(translator);
    if (m_translator)
        QCoreApplication::installTranslator(m_translator.get());
    m_active = language;
    // The application posts the change to its windows; deliver it now so
    // that every open window shows the new language when we return.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    emit activeLanguageChanged(language);
}

} // namespace zepra::i18n
