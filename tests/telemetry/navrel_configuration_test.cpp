#include "telemetry/navrel_configuration.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(NavrelConfigurationTest, RejectsAnythingButAPlainHttpsAddressAndASingleLineKey)
{
    const QString key = QStringLiteral("secret");
    const char* endpoints[] = {
        "",
        "not a url",
        "http://telemetry.example/api",
        "HTTPS://telemetry.example/api",
        "ftp://telemetry.example",
        "https://",
        "https:///path",
        "https://user@telemetry.example",
        "https://user:password@telemetry.example",
        "https://:password@telemetry.example",
        "https://telemetry.example/api?token=1",
        "https://telemetry.example/api?",
        "https://telemetry.example/api#part",
        "/api/v1",
    };
    for (const char* endpoint : endpoints)
        EXPECT_FALSE(NavrelConfiguration::make(QString::fromLatin1(endpoint), key)) << endpoint;

    const QString good = QStringLiteral("https://telemetry.example/api");
    EXPECT_FALSE(NavrelConfiguration::make(good, QString()));
    EXPECT_FALSE(NavrelConfiguration::make(good, QStringLiteral("sec\nret")));
    EXPECT_FALSE(NavrelConfiguration::make(good, QStringLiteral("secret\r")));
    ASSERT_TRUE(NavrelConfiguration::make(good, key));
    EXPECT_EQ(NavrelConfiguration::make(good, key)->key(), key);
}

TEST(NavrelConfigurationTest, AppendsRequestPathsToTheEndpointPath)
{
    const auto url = [](const char* endpoint, const char* path) {
        return NavrelConfiguration::make(QString::fromLatin1(endpoint), QStringLiteral("k"))
            ->url(QString::fromLatin1(path))
            .toString();
    };
    EXPECT_EQ(url("https://telemetry.example/api/", "v1/events"), "https://telemetry.example/api/v1/events");
    EXPECT_EQ(url("https://127.0.0.1:8443/a/b", "v1/events"), "https://127.0.0.1:8443/a/b/v1/events");
}

} // namespace
} // namespace velmor
