#include "HttpsStandIn.h"
#include "src/pix/HttpTransport.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace zepra::pix;
using namespace zepra::pix::test;

namespace {

void echo(const httplib::Request &req, httplib::Response &res)
{
    res.set_content(req.method + " " + req.path + " " + req.body, "text/plain");
}

class HttpTransportTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TestPki::instance().error().isEmpty()) << TestPki::instance().error().toStdString(); }

    HttpResponse get(HttpTransport &t, const HttpsStandIn &s, const char *path)
    {
        return t.send({"GET", s.baseUrl() + QString::fromLatin1(path), {}, {}});
    }

    const TestPki &pki = TestPki::instance();
};

} // namespace

TEST_F(HttpTransportTest, ServerSignedByAnUnknownCaIsRefused)
{
    HttpsStandIn server(false);
    server.get("/ok", echo);
    server.start();
    ASSERT_TRUE(server.started());

    HttpTransport trusting;
    trusting.setCaFile(pki.caFile());
    const HttpResponse good = get(trusting, server, "/ok");
    ASSERT_TRUE(good.ok()) << good.error.toStdString();
    EXPECT_EQ(good.status, 200);
    EXPECT_EQ(good.body, "GET /ok ");

    HttpTransport stranger;
    stranger.setCaFile(pki.otherCaFile());
    const HttpResponse bad = get(stranger, server, "/ok");
    EXPECT_EQ(bad.status, 0);
    EXPECT_TRUE(bad.error.contains("certificado do servidor não é confiável")) << bad.error.toStdString();
    EXPECT_EQ(server.count("GET", "/ok"), 1);
}

TEST_F(HttpTransportTest, EachFormOfTheClientIdentityIsPresented)
{
    HttpsStandIn server(true);
    server.get("/ok", echo);
    server.start();
    ASSERT_TRUE(server.started());

    const struct {
        const char *form;
        ClientIdentity identity;
    } cases[] = {
        {"PEM files", {{}, {}, {}, pki.clientCert(), {}, pki.clientKey(), {}}},
        {"PEM text", {{}, {}, {}, {}, pki.read(pki.clientCert()), {}, pki.read(pki.clientKey())}},
        {"PFX file", {pki.clientPfx(), {}, pki.clientPfxPassword(), {}, {}, {}, {}}},
        {"PFX bytes", {{}, pki.read(pki.clientPfx()), pki.clientPfxPassword(), {}, {}, {}, {}}},
    };
    for (const auto &c : cases) {
        HttpTransport t;
        t.setCaFile(pki.caFile());
        t.setClientIdentity(c.identity);
        const HttpResponse r = get(t, server, "/ok");
        EXPECT_TRUE(r.ok()) << c.form << ": " << r.error.toStdString();
        EXPECT_EQ(r.status, 200) << c.form;
    }
    const QList<RecordedRequest> seen = server.requests();
    ASSERT_EQ(seen.size(), 4);
    for (const RecordedRequest &r : seen)
        EXPECT_TRUE(r.clientCertificate);
}

TEST_F(HttpTransportTest, MissingOrUntrustedClientCertificateIsRefused)
{
    HttpsStandIn server(true);
    server.get("/ok", echo);
    server.start();
    ASSERT_TRUE(server.started());

    const struct {
        const char *form;
        ClientIdentity identity;
        const char *message;
    } cases[] = {
        {"none", {}, "Falha na comunicação HTTPS"},
        {"other CA", {{}, {}, {}, pki.strangerCert(), {}, pki.strangerKey(), {}}, "Falha na comunicação HTTPS"},
        {"wrong PFX password", {pki.clientPfx(), {}, "errada", {}, {}, {}, {}}, "senha incorreta"},
    };
    for (const auto &c : cases) {
        HttpTransport t;
        t.setCaFile(pki.caFile());
        t.setClientIdentity(c.identity);
        const HttpResponse r = get(t, server, "/ok");
        EXPECT_EQ(r.status, 0) << c.form;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.message))) << c.form << ": " << r.error.toStdString();
        EXPECT_FALSE(r.error.contains("errada")) << c.form;
    }
    EXPECT_EQ(server.count("GET", "/ok"), 0);
}

TEST_F(HttpTransportTest, RedirectsAreFollowedUpToTheLimit)
{
    HttpsStandIn server(false);
    server.get(R"(/hop/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
        const int left = std::stoi(req.matches[1]);
        res.set_redirect(left == 0 ? "/final" : "/hop/" + std::to_string(left - 1), 302);
    });
    server.get("/final", echo);
    server.start();
    ASSERT_TRUE(server.started());
    HttpTransport t;
    t.setCaFile(pki.caFile());

    // /hop/10 .. /hop/0 and then /final: eleven redirects in a row.
    const HttpResponse atLimit = get(t, server, "/hop/10");
    ASSERT_TRUE(atLimit.ok()) << atLimit.error.toStdString();
    EXPECT_EQ(atLimit.redirects, 11);
    EXPECT_EQ(atLimit.body, "GET /final ");
    EXPECT_TRUE(atLimit.url.endsWith("/final"));

    const HttpResponse beyond = get(t, server, "/hop/11");
    EXPECT_FALSE(beyond.ok());
    EXPECT_TRUE(beyond.error.contains("mais de 11 redirecionamentos")) << beyond.error.toStdString();
    EXPECT_EQ(server.count("GET", "/final"), 1);
}

TEST_F(HttpTransportTest, RedirectStatusDecidesTheMethod)
{
    HttpsStandIn server(false);
    for (const int status : {301, 302, 303, 307, 308}) {
        const std::string from = "/r" + std::to_string(status);
        auto jump = [status](const httplib::Request &, httplib::Response &res) { res.set_redirect("/final", status); };
        server.post(from, jump);
        server.put(from, jump);
    }
    server.get("/final", echo);
    server.post("/final", echo);
    server.put("/final", echo);
    server.start();
    ASSERT_TRUE(server.started());
    HttpTransport t;
    t.setCaFile(pki.caFile());

    const struct {
        const char *method;
        int status;
        const char *arrives;
    } cases[] = {
        {"POST", 301, "GET /final "},      {"POST", 302, "GET /final "},      {"POST", 303, "GET /final "},
        {"POST", 307, "POST /final corpo"}, {"POST", 308, "POST /final corpo"}, {"PUT", 301, "PUT /final corpo"},
        {"PUT", 302, "PUT /final corpo"},   {"PUT", 303, "GET /final "},
    };
    for (const auto &c : cases) {
        const HttpResponse r = t.send({c.method, server.baseUrl() + QStringLiteral("/r%1").arg(c.status),
                                       {{"Content-Type", "text/plain"}}, "corpo"});
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.body.toStdString(), c.arrives) << c.method << " " << c.status;
        EXPECT_EQ(r.redirects, 1);
    }
}

TEST_F(HttpTransportTest, SecretsStayWithTheirOriginOnRedirects)
{
    // The second origin records what reaches it; the first sends every
    // request there.
    HttpsStandIn elsewhere(false);
    elsewhere.get("/final", echo);
    elsewhere.post("/final", echo);
    elsewhere.start();
    ASSERT_TRUE(elsewhere.started());
    HttpsStandIn home(true);
    for (const int status : {302, 303, 307, 308}) {
        home.post("/r" + std::to_string(status), [&elsewhere, status](const httplib::Request &, httplib::Response &res) {
            res.set_redirect((elsewhere.baseUrl() + QStringLiteral("/final")).toStdString(), status);
        });
        home.get("/r" + std::to_string(status), [&elsewhere, status](const httplib::Request &, httplib::Response &res) {
            res.set_redirect((elsewhere.baseUrl() + QStringLiteral("/final?de=casa")).toStdString(), status);
        });
    }
    home.start();
    ASSERT_TRUE(home.started());
    HttpTransport t;
    t.setCaFile(pki.caFile());
    t.setClientIdentity({{}, {}, {}, pki.clientCert(), {}, pki.clientKey(), {}});
    const HttpHeaders secrets{{"Authorization", "Bearer token-secreto"},
                              {"x-sandbox-token", "sandbox-secreto"},
                              {"Content-Type", "application/x-www-form-urlencoded"}};

    const struct {
        const char *method;
        int status;
        bool arrives; // false: refused, the second origin gets nothing
    } cases[] = {
        {"POST", 302, true}, {"POST", 303, true}, {"POST", 307, false}, {"POST", 308, false},
        {"GET", 307, true},  {"GET", 308, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.status));
        elsewhere.clear();
        const QByteArray body = QByteArray(c.method) == "POST" ? "grant_type=client_credentials&client_secret=segredo"
                                                                : QByteArray();
        const HttpResponse r = t.send({c.method, home.baseUrl() + QStringLiteral("/r%1").arg(c.status), secrets, body});
        const QList<RecordedRequest> received = elsewhere.requests();
        for (const RecordedRequest &request : received) {
            EXPECT_FALSE(request.headers.contains(QStringLiteral("authorization")));
            EXPECT_FALSE(request.headers.contains(QStringLiteral("x-sandbox-token")));
            EXPECT_FALSE(request.body.contains("segredo"));
            EXPECT_FALSE(request.clientCertificate);
        }
        if (c.arrives) {
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
            EXPECT_EQ(received.size(), 1);
        } else {
            EXPECT_FALSE(r.ok());
            EXPECT_TRUE(r.error.contains(QStringLiteral("outra origem"))) << r.error.toStdString();
            EXPECT_TRUE(received.isEmpty());
        }
    }
    // The first origin did get them.
    const QList<RecordedRequest> atHome = home.requests();
    ASSERT_FALSE(atHome.isEmpty());
    EXPECT_EQ(atHome.first().headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer token-secreto"));
    EXPECT_TRUE(atHome.first().clientCertificate);
}

TEST_F(HttpTransportTest, PlainHttpIsRefusedUnlessALocalTestEndpointIsAllowed)
{
    HttpsStandIn server(false);
    server.get("/down", [](const httplib::Request &, httplib::Response &res) {
        res.set_redirect("http://127.0.0.1:1/final?token=x", 302);
    });
    server.start();
    ASSERT_TRUE(server.started());
    HttpTransport t;
    t.setCaFile(pki.caFile());
    const struct {
        const char *name;
        QString url;
        bool allowLocal;
        const char *why;
    } cases[] = {
        {"plain http", QStringLiteral("http://127.0.0.1:1/x?senha=1"), false, "não usa https"},
        {"plain http elsewhere", QStringLiteral("http://user:senha@192.0.2.1/x"), true, "não usa https"},
        {"from https down to http", server.baseUrl() + QStringLiteral("/down"), true, "redirecionamento para"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        t.setLocalHttpAllowed(c.allowLocal);
        const HttpResponse r = t.send({"GET", c.url, {}, {}});
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.why))) << r.error.toStdString();
        for (const char *secret : {"senha", "token", "user"})
            EXPECT_FALSE(r.error.contains(QLatin1String(secret))) << r.error.toStdString();
    }
    // Allowed, plain http to this machine is attempted (nothing listens).
    t.setLocalHttpAllowed(true);
    const HttpResponse local = t.send({"GET", QStringLiteral("http://127.0.0.1:1/x"), {}, {}});
    EXPECT_TRUE(local.error.contains(QStringLiteral("conexão recusada"))) << local.error.toStdString();
}

TEST_F(HttpTransportTest, SlowAnswerTimesOut)
{
    HttpsStandIn server(false);
    server.get("/slow", [](const httplib::Request &req, httplib::Response &res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        echo(req, res);
    });
    server.start();
    ASSERT_TRUE(server.started());
    HttpTransport t;
    t.setCaFile(pki.caFile());
    t.setTimeoutMs(200);
    const HttpResponse r = get(t, server, "/slow");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.error.contains("tempo de espera esgotado")) << r.error.toStdString();
}

TEST_F(HttpTransportTest, CompressedAnswerArrivesDecompressed)
{
    const QByteArray plain = QByteArray("{\"status\":\"ATIVA\"}").repeated(50);
    HttpsStandIn server(false);
    server.get("/deflate", [plain](const httplib::Request &, httplib::Response &res) {
        // zlib stream without the four length bytes qCompress puts in front
        const QByteArray z = qCompress(plain).mid(4);
        res.set_header("Content-Encoding", "deflate");
        res.set_content(z.toStdString(), "application/json");
    });
    server.start();
    ASSERT_TRUE(server.started());
    HttpTransport t;
    t.setCaFile(pki.caFile());
    const HttpResponse r = get(t, server, "/deflate");
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.body, plain);
    EXPECT_TRUE(server.requests().value(0).headers.value("accept-encoding").contains("deflate"));
}
