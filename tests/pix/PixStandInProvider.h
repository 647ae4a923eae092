/*
 * Plays the payment provider over loopback HTTPS, so that client code can be tested with real HTTP
 * calls. The constructor registers the routes and then starts the server; settings() hands out
 * addresses under its base URL. A test arranges an answer with setCobranca, setCopiaECola,
 * forceNext or the public token members and then runs the client, whose requests make the handlers
 * read that state. What the setters store is shared with the handlers under one mutex. The token
 * handler stands apart: it has its own status and body and ignores forceNext.
 */
#pragma once

#include "HttpsStandIn.h"
#include "src/pix/PixCobranca.h"
#include "src/pix/PixSettings.h"

#include <httplib.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <map>

namespace zepra::pix::test {

// A receiver of bank 341 with an e-mail key, as the charge tests configure it.
inline TConfiguracaoPix receiverConfig()
{
    TConfiguracaoPix config;
    config.ChavePIX = QStringLiteral("pagamentos@exemplo.com");
    config.RecebedorNome = QStringLiteral("Padaria São João");
    config.RecebedorCidade = QStringLiteral("Curitiba");
    config.RecebedorCEP = QStringLiteral("80010-000");
    config.RecebedorUF = QStringLiteral("PR");
    config.CodigoBanco = 341;
    config.ClientID = QStringLiteral("cliente-123");
    config.ClientSecret = QStringLiteral("segredo");
    return config;
}

// The provider's side for the client tests: a token address, the "/loc",
// "/cob" and "/cobv" endpoints and the certificate addresses, on the loopback
// HTTPS stand-in. Statuses can be forced per call.
class ProviderStandIn {
public:
    // The handlers capture this, so the object must stay where it was built; its mutex and atomics
    // already rule out copying.
    explicit ProviderStandIn(bool requireClientCertificate = false) : server(requireClientCertificate)
    {
        auto token = [this](const httplib::Request &, httplib::Response &res) {
            // Counted before the status is checked, so refused requests count too. The number goes
            // into the token, so the second call answers "tok-secreto-2" and a test can tell a
            // fetched token from a reused one.
            const int n = ++tokens;
            // Stays in force until the test changes it, unlike forceNext, which one request uses
            // up.
            if (tokenStatus != 200) {
                res.status = tokenStatus;
                return;
            }
            res.set_content(tokenBody.empty() ? "{\"access_token\":\"tok-secreto-" + std::to_string(n)
                                                    + "\",\"token_type\":\"Bearer\",\"expires_in\":300,"
                                                      "\"refresh_token\":\"refresh-secreto-"
                                                    + std::to_string(n) + "\"}"
                                              : tokenBody,
                            "application/json");
        };
        server.post("/token", token);
        // The three token addresses share one handler and therefore one counter.
        server.post("/prod/token", token);
        server.post("/solicitacao/token", token);
        auto criar = [this](const httplib::Request &, httplib::Response &res) {
            // A forced answer is already complete, so the handler must leave res alone after it.
            if (forcedStatus(res))
                return;
            res.status = 201;
            res.set_content("{\"id\":7716,\"location\":\"pix.exemplo.com.br/qr/v2/9d36b84fc70b478fb95c12729b90ca25\","
                            "\"tipoCob\":\"cob\",\"criacao\":\"2024-03-01T10:20:30.000Z\"}",
                            "application/json");
        };
        server.post("/pix/loc", criar);
        server.post("/prod/pix/loc", criar);
        // Takes digits only, because the id goes back unquoted as a JSON number.
        server.get(R"(/pix/loc/(\d+))", [this](const httplib::Request &req, httplib::Response &res) {
            if (forcedStatus(res))
                return;
            res.set_content("{\"id\":" + std::string(req.matches[1])
                                + ",\"location\":\"pix.exemplo.com.br/qr/v2/abc\",\"tipoCob\":\"cobv\","
                                  "\"criacao\":\"2024-03-01T10:20:30.000Z\",\"txid\":\"TX123\"}",
                            "application/json");
        });
        // A new charge answers what was asked plus what the provider adds.
        auto criarCob = [this](const char *tipo) {
            // The returned handler outlives this call, so tipo is captured by value; the pointer
            // stays valid because the callers pass string literals.
            return [this, tipo](const httplib::Request &req, httplib::Response &res) {
                if (forcedStatus(res))
                    return;
                // A body that is not a JSON object gives an empty one, and then just the
                // provider's fields come back.
                QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
                const QString txid = QString::fromStdString(req.matches[1]);
                const QString location = QStringLiteral("pix.exemplo.com.br/qr/v2/%1/%2").arg(QLatin1String(tipo), txid);
                // insert replaces a key of the same name, so the provider's values win over those
                // the client sent.
                o.insert("txid", txid);
                o.insert("revisao", 0);
                o.insert("status", "ATIVA");
                o.insert("loc", QJsonObject{{"id", 789}, {"location", location}, {"tipoCob", QLatin1String(tipo)}});
                // A cob repeats the location at the top level; a cobv has it inside loc alone.
                if (QLatin1String(tipo) == QLatin1String("cob"))
                    o.insert("location", location);
                {
                    std::lock_guard lock(mutex);
                    if (!copiaECola.empty())
                        o.insert("pixCopiaECola", QString::fromStdString(copiaECola));
                }
                res.status = 201;
                res.set_content(QJsonDocument(o).toJson().toStdString(), "application/json");
            };
        };
        server.put(R"(/pix/cob/([^/]+))", criarCob("cob"));
        server.put(R"(/pix/cobv/([^/]+))", criarCob("cobv"));
        server.get(R"(/pix/cob/([^/]+))", [this](const httplib::Request &req, httplib::Response &res) {
            if (forcedStatus(res))
                return;
            // Taken after forcedStatus has returned and released it: a std::mutex must not be
            // locked twice by one thread.
            std::lock_guard lock(mutex);
            // Charges created by PUT are not stored here, so reading one back answers 404 unless
            // the test has called setCobranca for that txid.
            const auto it = cobrancas.find(req.matches[1]);
            if (it == cobrancas.end()) {
                res.status = 404;
                res.set_content("{\"title\":\"Cobrança não encontrada\",\"status\":404}", "application/problem+json");
                return;
            }
            res.set_content(it->second, "application/json");
        });
        // Echoes the changed fields with revisao 1, where a new charge has 0. It neither looks up
        // nor alters cobrancas, so an unknown txid is accepted and a later GET is unaffected.
        server.patch(R"(/pix/cobv/([^/]+))", [this](const httplib::Request &req, httplib::Response &res) {
            if (forcedStatus(res))
                return;
            QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
            o.insert("txid", QString::fromStdString(req.matches[1]));
            o.insert("revisao", 1);
            res.set_content(QJsonDocument(o).toJson().toStdString(), "application/json");
        });
        auto certificado = [this](const httplib::Request &, httplib::Response &res) {
            if (forcedStatus(res))
                return;
            res.set_content(kCertificado, "text/plain");
        };
        server.post("/solicitacao/certificado", certificado);
        server.post("/certificado/renovacao", certificado);
        // Comes last, so that no request can arrive before its route exists.
        server.start();
    }

    static constexpr const char *kCertificado = "-----BEGIN CERTIFICATE-----\nMIIBemitido\n-----END CERTIFICATE-----\n";

    // The answer of GET "/cob/{txid}".
    void setCobranca(const std::string &txid, const std::string &json)
    {
        // A second call for the same txid replaces the text, which is sent as given, without being
        // parsed.
        std::lock_guard lock(mutex);
        cobrancas[txid] = json;
    }

    // The copy-and-paste text new charges answer; empty leaves it out.
    void setCopiaECola(std::string texto)
    {
        std::lock_guard lock(mutex);
        copiaECola = std::move(texto);
    }

    PixItauSettings settings() const
    {
        // Production differs from test by the "/prod" prefix, so the route that is hit shows which
        // set of addresses the client chose.
        PixItauSettings s;
        s.urlTokenTeste = server.baseUrl() + QStringLiteral("/token");
        s.urlPixTeste = server.baseUrl() + QStringLiteral("/pix");
        s.urlTokenProducao = server.baseUrl() + QStringLiteral("/prod/token");
        s.urlPixProducao = server.baseUrl() + QStringLiteral("/prod/pix");
        s.urlSolicitarCertificado = server.baseUrl() + QStringLiteral("/solicitacao/certificado");
        s.urlRenovarCertificado = server.baseUrl() + QStringLiteral("/certificado/renovacao");
        s.arquivoCA = TestPki::instance().caFile();
        return s;
    }

    // The next endpoint answer: status and body (empty status = normal).
    void forceNext(int status, std::string body = {})
    {
        // Holds one answer, not a queue: a second call before any request overwrites the first.
        // Token requests leave it pending for the endpoint call that follows them.
        std::lock_guard lock(mutex);
        nextStatus = status;
        nextBody = std::move(body);
    }

    HttpsStandIn server;
    std::atomic<int> tokens{0};
    std::atomic<int> tokenStatus{200};
    // Empty means the generated JSON. The mutex does not cover it, so set it before the client
    // asks for a token.
    std::string tokenBody;

private:
    bool forcedStatus(httplib::Response &res)
    {
        // Checking and clearing under one lock gives the forced answer to a single request, even
        // when handlers run at the same time.
        std::lock_guard lock(mutex);
        if (nextStatus == 0)
            return false;
        res.status = nextStatus;
        if (!nextBody.empty())
            res.set_content(nextBody, "application/problem+json");
        nextStatus = 0;
        nextBody.clear();
        return true;
    }

    // Guards the four members below, written by the test and read by the handlers.
    std::mutex mutex;
    // 0 means that no answer is pending.
    int nextStatus = 0;
    std::string nextBody;
    std::map<std::string, std::string> cobrancas;
    std::string copiaECola = "00020101021226830014br.gov.bcb.pix2561copia-e-cola-do-provedor6304ABCD";
};

} // namespace zepra::pix::test
