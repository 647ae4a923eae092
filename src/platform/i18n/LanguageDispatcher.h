#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

class QTranslator;

namespace zepra::i18n {

// The library's active language. Portuguese is the language of the source
// texts; the others come from compiled Qt Linguist files. Switching installs
// or removes a translator on the application, and every open window gets
// QEvent::LanguageChange before setActiveLanguage returns. Qt's own texts
// (standard buttons, the print and file dialogs) follow through Qt's
// catalogue for the language, installed from the start for Portuguese;
// English needs none, and a catalogue that is not installed leaves them in
// English.
class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };

    // qmPrefix names the compiled files without the language suffix, e.g.
    // ":/i18n/zepra_extrato" for ":/i18n/zepra_extrato_es.qm".
    explicit LanguageDispatcher(const QString &qmPrefix, QObject *parent = nullptr);
    ~LanguageDispatcher() override;

    // "Portuguese", "Spanish", "English": language n is entry n - 1.
    static QStringList languageNames();
    // Where Qt's own catalogues (qtbase_*.qm) are read from.
    static QString qtTranslationsPath();

    int activeLanguage() const { return m_active; }
    // A number outside 1 to 3 selects Portuguese; the active one changes
    // nothing. Throws std::runtime_error when a compiled file is missing.
    void setActiveLanguage(int language);

signals:
    void activeLanguageChanged(int language);

private:
    QString m_qmPrefix;
    int m_active = Portuguese;
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QTranslator> m_qtTranslator;
};

} // namespace zepra::i18n
