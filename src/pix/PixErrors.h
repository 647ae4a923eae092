#pragma once

#include <QString>

#include <stdexcept>

namespace zepra::pix {

// Errors of the provider layer. Their texts never carry a credential, a
// token or a key: they reach logs and, through the facade, the user.
class EACBrPixException : public std::runtime_error {
public:
    explicit EACBrPixException(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    virtual const char *className() const { return "EACBrPixException"; }
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

class EACBrPixHttpException : public EACBrPixException {
public:
    using EACBrPixException::EACBrPixException;
    const char *className() const override { return "EACBrPixHttpException"; }
};

} // namespace zepra::pix
