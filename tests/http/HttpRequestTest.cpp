#include "http/HttpRequest.h"

#include <gtest/gtest.h>

using namespace nimbrelle;
using namespace Qt::StringLiterals;
using Target = HttpRequest::Target;

namespace {

QByteArray headOf(const QString &url, Target target = Target::path)
{
    return HttpRequest{.method = "GET", .url = QUrl(url)}.head(target);
}

TEST(HttpRequest, NamesTheHostAsTheServerKnowsIt)
{
    const struct {
        QString url;
        QByteArray target, host;
    } cases[] = {
        {u"http://host"_s, "/", "host"},
        {u"http://user:word@host:80/a?b=c#d"_s, "/a?b=c", "host"},
        {u"https://host:443/a%2Fb//c"_s, "/a%2Fb//c", "host"},
        {u"https://host:80/"_s, "/", "host:80"},
        {u"http://[::1]:8080/v1"_s, "/v1", "[::1]:8080"},
        {u"http://[fe80::1%25eth0]/"_s, "/", "[fe80::1]"},
        {u"https://b\u00FCcher.example/\u8BCD"_s, "/%E8%AF%8D", "xn--bcher-kva.example"},
    };
    for (const auto &one : cases) {
        EXPECT_EQ(headOf(one.url),
            "GET " + one.target + " HTTP/1.1\r\nHost: " + one.host + "\r\nConnection: close\r\n\r\n");
    }
    EXPECT_TRUE(headOf(u"http://user:word@host:8080/a?b"_s, Target::absolute)
                    .startsWith("GET http://host:8080/a?b HTTP/1.1\r\nHost: host:8080\r\n"));
}

TEST(HttpRequest, TellsTheLengthOfEveryBody)
{
    HttpRequest request{.method = "POST",
        .url = QUrl(u"http://host/"_s),
        .headers = {{"A", "b"}, {"C", "d"}},
        .body = "hello"};
    EXPECT_TRUE(request.head(Target::path).endsWith("\r\nContent-Length: 5\r\nA: b\r\nC: d\r\n\r\n"));
    request.body.clear();
    EXPECT_TRUE(request.head(Target::path).contains("\r\nContent-Length: 0\r\n"));
}

} // namespace
