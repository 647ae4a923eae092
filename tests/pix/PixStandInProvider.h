#pragma once

#include "HttpsStandIn.h"
#include "src/pix/PixSettings.h"

#include <httplib.h>

#include <atomic>

namespace zepra::pix::test {

// The provider's side for the client tests: a token address and the "/loc"
// endpoint, on the loopback HTTPS stand-in. Statuses can be forced per call.
class ProviderStandIn {
public:
    explicit ProviderStandIn(bool requireClientCertificate = false) : server(requireClientCertificate)
    {
        auto token = [this](const httplib::Request &, httplib::Response &res) {
            const int n = ++tokens;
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
        server.post("/prod/token", token);
        server.post("/solicitacao/token", token);
        auto criar = [this](const httplib::Request &, httplib::Response &res) {
            if (forcedStatus(res))
                return;
            res.status = 201;
            res.set_content("{\"id\":7716,\"location\":\"pix.exemplo.com.br/qr/v2/9d36b84fc70b478fb95c12729b90ca25\","
                            "\"tipoCob\":\"cob\",\"criacao\":\"2024-03-01T10:20:30.000Z\"}",
                            "application/json");
        };
        server.post("/pix/loc", criar);
        server.post("/prod/pix/loc", criar);
        server.get(R"(/pix/loc/(\d+))", [this](const httplib::Request &req, httplib::Response &res) {
            if (forcedStatus(res))
                return;
            res.set_content("{\"id\":" + std::string(req.matches[1])
                                + ",\"location\":\"pix.exemplo.com.br/qr/v2/abc\",\"tipoCob\":\"cobv\","
                                  "\"criacao\":\"2024-03-01T10:20:30.000Z\",\"txid\":\"TX123\"}",
                            "application/json");
        });
        server.start();
    }

    PixItauSettings settings() const
    {
        PixItauSettings s;
        s.urlTokenTeste = server.baseUrl() + QStringLiteral("/token");
        s.urlPixTeste = server.baseUrl() + QStringLiteral("/pix");
        s.urlTokenProducao = server.baseUrl() + QStringLiteral("/prod/token");
        s.urlPixProducao = server.baseUrl() + QStringLiteral("/prod/pix");
        s.arquivoCA = TestPki::instance().caFile();
        return s;
    }

    // The next endpoint answer: status and body (empty status = normal).
    void forceNext(int status, std::string body = {})
    {
        std::lock_guard lock(mutex);
        nextStatus = status;
        nextBody = std::move(body);
    }

    HttpsStandIn server;
    std::atomic<int> tokens{0};
    std::atomic<int> tokenStatus{200};
    std::string tokenBody;

private:
    bool forcedStatus(httplib::Response &res)
    {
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

    std::mutex mutex;
    int nextStatus = 0;
    std::string nextBody;
};

} // namespace zepra::pix::test
