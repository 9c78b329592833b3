// Opening a link in the real main window against a real server: the connection bar is filled,
// the folder (or the file's folder, with the file selected) is shown, a missing password is
// asked for without echo, and no password reaches the log.

#include "app/historywindow.h"
#include "app/mainwindow.h"
#include "core/textcatalogue.h"
#include "server/serverlistmodel.h"
#include "server/serverlistview.h"
#include "server/serverpane.h"
#include "session/session.h"
#include "support/englishcatalogue.h"
#include "support/ftptestserver.h"
#include "support/scriptedprompts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kind = ScriptedPrompts::Asked::Kind;

class LinkStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(useEnglishCatalogue());
        ASSERT_TRUE(m_server.start());
        ASSERT_TRUE(m_server.writeFile(QStringLiteral("pub/a b.txt"), "alpha"));
        ASSERT_TRUE(m_server.writeFile(QStringLiteral("pub/docs/c.txt"), "gamma"));
        m_window = std::make_unique<MainWindow>(m_prompts);
        m_window->show();
    }

    // A link to the server; a scheme that it answers on, the password only when asked for.
    QString link(const QString &path, bool withPassword = true) const
    {
        QUrl url;
        url.setScheme(m_server.tls() == FtpTestServer::Tls::Required ? QStringLiteral("ftpes")
                : m_server.tls() == FtpTestServer::Tls::Implicit     ? QStringLiteral("ftps")
                                                                     : QStringLiteral("ftp"));
        url.setHost(m_server.host());
        url.setPort(m_server.port());
        url.setUserName(m_server.user());
        if (withPassword)
            url.setPassword(m_server.password());
        url.setPath(path);
        return url.toString(QUrl::FullyEncoded);
    }

    QString field(const char *name) const { return m_window->findChild<QLineEdit *>(QLatin1String(name))->text(); }
    ServerPane &server() const { return *m_window->findChild<ServerPane *>(QStringLiteral("frmServer")); }
    QString shownFolder() const { return server().findChild<QComboBox *>(QStringLiteral("cboServer"))->currentText(); }
    QString selectedName() const
    {
        const int row = server().listView()->selectedRow();
        return row < 0 ? QString() : server().model()->rowName(row);
    }
    QString log() const { return m_window->historyWindow()->plainText(); }

    FtpTestServer m_server;
    ScriptedPrompts m_prompts;
    std::unique_ptr<MainWindow> m_window;
};

// A file's folder is shown with the file selected; a link does not say which it names.
TEST_F(LinkStartTest, ShowsTheFolderOrTheFilesFolderWithTheFileSelected)
{
    const struct {
        const char *path, *folder, *selected;
        bool notFound;
    } cases[] = {
        { "/pub/a b.txt", "/pub", "a b.txt", false },
        { "/pub/docs/", "/pub/docs", "", false },
        { "/pub/docs", "/pub/docs", "", false },
        { "/pub/gone.txt", "/pub", "", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        m_window->openLink(link(QString::fromUtf8(c.path)));
        ASSERT_TRUE(m_window->session().isConnected());
        EXPECT_EQ(shownFolder(), QString::fromUtf8(c.folder));
        EXPECT_EQ(selectedName(), QString::fromUtf8(c.selected));
        EXPECT_EQ(log().contains(text("LINK_NOTFOUND") + u' ' + QString::fromUtf8(c.path)), c.notFound);
    }
    EXPECT_TRUE(m_prompts.asked().isEmpty());
    EXPECT_EQ(field("txtUserID"), m_server.user());
    EXPECT_EQ(field("txtPort"), QString::number(m_server.port()));
    // The address field has the form the user could have typed: scheme and host alone.
    EXPECT_FALSE(field("txtAddress").contains(u'@'));
    EXPECT_FALSE(log().contains(m_server.password())) << log().toStdString();
}

TEST_F(LinkStartTest, AMissingPasswordIsAskedForWithoutEcho)
{
    m_prompts.answerInput(std::nullopt);
    m_window->openLink(link(QStringLiteral("/pub/"), false));
    EXPECT_FALSE(m_window->session().isConnected());

    m_prompts.answerInput(m_server.password());
    m_window->openLink(link(QStringLiteral("/pub/"), false));
    ASSERT_EQ(m_prompts.asked().size(), 2);
    EXPECT_EQ(m_prompts.asked().constLast().kind, Kind::Password);
    EXPECT_TRUE(m_prompts.asked().constLast().text.contains(m_server.user()));
    EXPECT_EQ(shownFolder(), QStringLiteral("/pub"));
    EXPECT_FALSE(log().contains(m_server.password())) << log().toStdString();
}

TEST_F(LinkStartTest, ABadLinkIsExplainedAndConnectsNothing)
{
    m_window->openLink(QStringLiteral("ftp://ann:secret@host:99999/"));

    ASSERT_EQ(m_prompts.asked().size(), 1);
    const ScriptedPrompts::Asked &asked = m_prompts.asked().constFirst();
    EXPECT_EQ(asked.icon, Prompts::Icon::Critical);
    EXPECT_TRUE(asked.text.contains(text("FTP_BADPORT")));
    EXPECT_FALSE(asked.text.contains(QStringLiteral("secret")));
    EXPECT_FALSE(m_window->session().isConnected());
    EXPECT_EQ(field("txtAddress"), QString());
}

} // namespace
