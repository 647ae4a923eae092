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
