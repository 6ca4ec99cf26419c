/*
 * Checks two values derived by cl::ConnectionSettings: how serverName splits into a host and a
 * port, and where the SQLite file lands for a given program directory.
 */
#include "common/connection_settings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ConnectionSettings, HostAndPortOfTheServerName)
{
    struct Case {
        QString server;
        QString host;
        int port;
    };
    // 'shop-server,5433' gives shop-server and 5433; '::1' and '/tmp/so:ck' stay whole with -1,
    // while 'server,notaport' drops the text after the comma and gives -1.
    const Case cases[] = {
        {u"shop-server"_s, u"shop-server"_s, -1},  {u"shop-server,5433"_s, u"shop-server"_s, 5433},
        {u"10.0.0.5:6543"_s, u"10.0.0.5"_s, 6543}, {u"/tmp/sockets,5999"_s, u"/tmp/sockets"_s, 5999},
        {u"/tmp/so:ck"_s, u"/tmp/so:ck"_s, -1},    {u"::1"_s, u"::1"_s, -1},
        {u"server,notaport"_s, u"server"_s, -1},
    };
    for (const Case& c : cases) {
        cl::ConnectionSettings s;
        s.serverName = c.server;
        EXPECT_EQ(s.host(), c.host) << c.server.toStdString();
        EXPECT_EQ(s.port(), c.port) << c.server.toStdString();
    }
}

TEST(ConnectionSettings, SqliteFileStaysInsideItsDataFolder)
{
    cl::ConnectionSettings s;
    s.databaseName = u"shop"_s;
    EXPECT_EQ(s.sqliteFile(u"/opt/cl"_s), u"/opt/cl/data/shop.db"_s);
    s.dataPath = u"/srv/db"_s;
    // Only the file-name part of databaseName is used, so '../../etc/shop.sqlite' lands directly
    // in dataPath; '.db' is added when there is no suffix, and a relative dataPath is taken under
    // the program directory.
    s.databaseName = u"../../etc/shop.sqlite"_s;
    EXPECT_EQ(s.sqliteFile(u"/opt/cl"_s), u"/srv/db/shop.sqlite"_s);
    s.dataPath = u"relative"_s;
    s.databaseName = u"x"_s;
    EXPECT_EQ(s.sqliteFile(u"/opt/cl"_s), u"/opt/cl/relative/x.db"_s);
}

} // namespace
