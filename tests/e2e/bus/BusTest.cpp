// SPDX-License-Identifier: GPL-3.0-or-later
// Grabwell on a session bus of the test's own (a private dbus-daemon that starts no service by
// itself): the notice after a save, as a recording notification server and file manager see it
// (recording-desktop.py) and as dunst shows it, with no server, and with a server slow to
// answer; and the strip's Holder taking the capture command's --holder captures, refusing what is
// not a bitmap file, and the command failing where no strip runs.
#include "grabwell/HolderService.h"
#include "grabwell/Radunit1.h"
#include "grabwell/Unit2.h"
#include "tests/support/GrabwellWindows.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ToolWindows.h"
#include "tests/support/X11Peers.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace x11test;
using grabwell::Form1;
using grabwell::Form2;

QString g_home;
QString g_pictures;
QString g_work;
QString g_opened;  // what the desktop's folder handler was given, one line each

QString sourceDir()
{
    return qEnvironmentVariable("GW_SOURCE_DIR");
}

QString grabwellProgram()
{
    return qEnvironmentVariable("GW_BUILD_DIR") + "/grabwell/grabwell";
}

// Debian's Python, which has the dbus and gi modules (python3-dbus, python3-gi), whatever else
// the PATH offers first.
const QString kPython = QStringLiteral("/usr/bin/python3");

bool nameOwned(const QString& name)
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
}

// The recording notification server and file manager, started with `args`, ended (and their
// names gone from the bus) when this goes.
class RecordingDesktop {
public:
    explicit RecordingDesktop(const QStringList& args) : m_log(g_work + "/desktop.log")
    {
        QFile::remove(m_log);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(kPython, QStringList{sourceDir() + "/tests/e2e/bus/recording-desktop.py", m_log} + args);
        m_names << (args.contains("--notifications") ? "org.freedesktop.Notifications" : "")
                << (args.contains("--file-manager") ? "org.freedesktop.FileManager1" : "");
        m_names.removeAll("");
        m_ready = waitFor(
                      [&] {
                          return std::all_of(m_names.cbegin(), m_names.cend(), nameOwned) ||
                                 m_process.state() == QProcess::NotRunning;
                      },
                      30000) &&
                  m_process.state() == QProcess::Running;
    }
    ~RecordingDesktop()
    {
        m_process.terminate();
        m_process.waitForFinished(30000);
        waitFor([&] { return std::none_of(m_names.cbegin(), m_names.cend(), nameOwned); }, 30000);
    }
    bool ready() const { return m_ready; }

    // The calls recorded so far named `call`, each its arguments.
    std::vector<QJsonArray> calls(const QString& call) const
    {
        std::vector<QJsonArray> found;
        QFile log(m_log);
        if (!log.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QJsonObject record = QJsonDocument::fromJson(line).object();
            if (record.value("call").toString() == call)
                found.push_back(record.value("args").toArray());
        }
        return found;
    }
    // Takes the action `key` of notice `id` as a user would: ActionInvoked, then NotificationClosed.
    bool invoke(uint id, const QString& key) const
    {
        QDBusMessage m = QDBusMessage::createMethodCall("org.freedesktop.Notifications",
                                                        "/org/freedesktop/Notifications", "io.github.grabwell.Test",
                                                        "InvokeAction");
        m << id << key;
        return QDBusConnection::sessionBus().call(m).type() == QDBusMessage::ReplyMessage;
    }

private:
    QString m_log;
    QProcess m_process;
    QStringList m_names;
    bool m_ready = false;
};

constexpr int kSave = grabwell::destinationIndex(grabwell::Destination::Save);
constexpr int kQuickSave = grabwell::destinationIndex(grabwell::Destination::QuickSave);

class Bus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_target = std::make_unique<Peer>("xterm", QStringList{}, "bus-target", "30x6+400+300");
    }
    static void TearDownTestSuite() { s_target.reset(); }
    void SetUp() override
    {
        ASSERT_NE(s_target->client(), 0U);
        QDir(g_pictures).removeRecursively();
        QFile::remove(g_opened);
        Form1->SelectedWindow = s_target->client();
    }
    // Capture (the whole window) to the destination at `index` of the rolling list, with the
    // real pointer; returns once `done` holds.
    static void captureTo(int index, const std::function<bool()>& done)
    {
        Form1->Roll1->setItemIndex(index);
        ASSERT_TRUE(clickWithPointer(Form1->BitBtn1, done, 30000)) << "caption: " << Form1->windowTitle().toStdString();
    }
    // The same to Quick Save, returning once the caption names the file `saved`.
    static void quickSave(const QString& saved)
    {
        captureTo(kQuickSave, [&] { return Form1->windowTitle() == "File Saved As " + saved; });
    }
    static std::unique_ptr<Peer> s_target;
};
std::unique_ptr<Peer> Bus::s_target;

TEST_F(Bus, AQuickSaveIsAnnouncedAndItsActionShowsTheFileInTheFileManager)
{
    RecordingDesktop desktop({"--notifications", "--file-manager"});
    ASSERT_TRUE(desktop.ready());
    const QString saved = g_pictures + "/0.BMP";
    ASSERT_NO_FATAL_FAILURE(quickSave(saved));
    ASSERT_TRUE(waitFor([&] { return desktop.calls("Notify").size() == 1; }));
    const QJsonArray notice = desktop.calls("Notify").front();
    EXPECT_EQ(notice.at(0).toString(), "Grabwell");
    EXPECT_EQ(notice.at(3).toString(), "Saved 0.BMP");
    EXPECT_EQ(notice.at(4).toString(), saved);
    EXPECT_EQ(notice.at(5).toArray(), (QJsonArray{"open-folder", "Open Folder"}));
    EXPECT_EQ(notice.at(6).toObject().value("desktop-entry").toString(), "io.github.grabwell.Grabwell");

    // Another program's notice taking an action is not ours; ours shows the file in its folder.
    ASSERT_TRUE(desktop.invoke(7, "open-folder"));
    ASSERT_TRUE(desktop.invoke(1, "open-folder"));
    // The actions come in their order: by the time ours is answered, the other's has been seen.
    ASSERT_TRUE(waitFor([&] { return !desktop.calls("ShowItems").empty(); }));
    EXPECT_EQ(desktop.calls("ShowItems").size(), 1U);
    EXPECT_EQ(desktop.calls("ShowItems").front().at(0).toArray(),
              QJsonArray{QUrl::fromLocalFile(saved).toString(QUrl::FullyEncoded)});
    EXPECT_FALSE(QFile::exists(g_opened)) << "the folder was opened as well";
}

TEST_F(Bus, ASaveIsAnnouncedAndWithoutAFileManagerItsFolderIsOpened)
{
    RecordingDesktop desktop({"--notifications"});
    ASSERT_TRUE(desktop.ready());
    QDir().mkpath(g_work + "/my pictures");
    const QString chosen = g_work + "/my pictures/shot&1.bmp";
    QFile::remove(chosen);
    const auto answered = testsupport::answerNextFileDialog(chosen, 20000);
    Form1->Roll1->setItemIndex(kSave);
    ASSERT_TRUE(clickWithPointer(
        Form1->BitBtn1, [&] { return QFile::exists(chosen) && !Form1->isMinimized(); }, 30000));
    ASSERT_TRUE(waitFor([&] { return desktop.calls("Notify").size() == 1; }));
    const QJsonArray notice = desktop.calls("Notify").front();
    EXPECT_EQ(notice.at(3).toString(), "Saved shot&1.bmp");
    EXPECT_EQ(notice.at(4).toString(), chosen) << "a server without body markup gets the name as it is";
    ASSERT_TRUE(desktop.invoke(1, "open-folder"));
    ASSERT_TRUE(waitFor([] { return QFile::exists(g_opened); }, 30000));
    QFile opened(g_opened);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(opened.readAll()).trimmed(), g_work + "/my pictures");
}

TEST_F(Bus, AServerWithoutActionsGetsTheNoticeAlone)
{
    RecordingDesktop desktop({"--notifications", "--no-actions", "--file-manager"});
    ASSERT_TRUE(desktop.ready());
    ASSERT_NO_FATAL_FAILURE(quickSave(g_pictures + "/0.BMP"));
    ASSERT_TRUE(waitFor([&] { return desktop.calls("Notify").size() == 1; }));
    EXPECT_EQ(desktop.calls("Notify").front().at(5).toArray(), QJsonArray{});
}

TEST_F(Bus, WithoutAServerOrWithASlowOneTheSaveGoesOnAtOnce)
{
    // Nobody owns the notification server's name: the save is all there is, and no box.
    ASSERT_FALSE(nameOwned("org.freedesktop.Notifications"));
    ASSERT_NO_FATAL_FAILURE(quickSave(g_pictures + "/0.BMP"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A server that has not answered yet: the next save is done meanwhile, and the notice comes
    // once the server answers.
    const QString release = g_work + "/answer-now";
    QFile::remove(release);
    RecordingDesktop desktop({"--notifications", "--hold", release});
    ASSERT_TRUE(desktop.ready());
    ASSERT_NO_FATAL_FAILURE(quickSave(g_pictures + "/1.BMP"));
    EXPECT_TRUE(desktop.calls("Notify").empty());
    QFile(release).open(QIODevice::WriteOnly);
    ASSERT_TRUE(waitFor([&] { return desktop.calls("Notify").size() == 1; }, 30000));
    EXPECT_EQ(desktop.calls("Notify").front().at(4).toString(), g_pictures + "/1.BMP");
}

TEST_F(Bus, DunstShowsTheNotice)
{
    if (QStandardPaths::findExecutable("dunst").isEmpty())
        GTEST_SKIP() << "dunst is not installed";
    QProcess dunst;
    dunst.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dunst.start("dunst", {"-config", "/dev/null"});
    ASSERT_TRUE(waitFor([] { return nameOwned("org.freedesktop.Notifications"); }, 30000));
    const QString saved = g_pictures + "/0.BMP";
    ASSERT_NO_FATAL_FAILURE(quickSave(saved));
    // dunst shows the notice in a window of its own; its history (once closed) names it.
    QString history;
    EXPECT_TRUE(waitFor(
        [&] {
            if (run("dunstctl", {"count", "displayed"}).trimmed() != "1")
                return false;
            run("dunstctl", {"close-all"});
            history = run("dunstctl", {"history"});
            return history.contains("Saved 0.BMP");
        },
        30000))
        << history.toStdString();
    EXPECT_TRUE(history.contains(saved)) << history.toStdString();
    dunst.terminate();
    dunst.waitForFinished(30000);
    waitFor([] { return !nameOwned("org.freedesktop.Notifications"); }, 30000);
}

// Runs the capture command with `args`, the test's event loop running meanwhile (the strip it
// talks to is this process); its status, and its standard error in `err`.
int command(const QStringList& args, QString* err = nullptr)
{
    QProcess p;
    p.start(grabwellProgram(), args);
    if (!waitFor([&] { return p.state() == QProcess::NotRunning; }, 60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (err)
        *err = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString orderRecord()
{
    QFile order(QString::fromStdString((Form2->Series.folder() / ".order").string()));
    return order.open(QIODevice::ReadOnly) ? QString::fromUtf8(order.readAll()) : QString();
}

TEST_F(Bus, TheHolderTakesTheCommandsCaptureAsACaptureSentThere)
{
    Form2->Series.removeAllImages();
    grabwell::HolderService service(*Form1);
    ASSERT_TRUE(service.publish());
    QString err;
    ASSERT_EQ(command({"--capture", "region", "--region", "420,320,90,50", "--holder"}, &err), 0) << err.toStdString();
    ASSERT_EQ(Form2->ImageFiles.size(), 1);
    ASSERT_TRUE(cropScreen({420, 320, 510, 370}, g_work + "/region.png"));
    EXPECT_EQ(differingPixels(Form2->ImageFiles.at(0), g_work + "/region.png"), 0);
    EXPECT_EQ(Form1->bitBtn4->Caption(), "1");

    // The strip's own capture to the Holder takes the next number, and the record of the order
    // names both; a visible Holder shows the command's capture as its last.
    ASSERT_NO_FATAL_FAILURE(captureTo(grabwell::destinationIndex(grabwell::Destination::Holder),
                                      [] { return Form2->ImageFiles.size() == 2; }));
    Form2->show();
    ASSERT_EQ(command({"--capture", "root", "--holder"}, &err), 0) << err.toStdString();
    ASSERT_EQ(Form2->ImageFiles.size(), 3);
    EXPECT_EQ(Form2->windowTitle(), "Image 3 of 3");
    QStringList names;
    for (const QString& f : Form2->ImageFiles)
        names << QFileInfo(f).fileName();
    EXPECT_EQ(names, (QStringList{"BMP1.TMP", "BMP2.TMP", "BMP3.TMP"}));
    EXPECT_TRUE(orderRecord().endsWith("BMP1.TMP\nBMP2.TMP\nBMP3.TMP\n")) << orderRecord().toStdString();
    EXPECT_EQ(imageSize(Form2->ImageFiles.at(2)), QSize(x::screenRect().width(), x::screenRect().height()));
    EXPECT_EQ(Form1->bitBtn4->Caption(), "3");
    Form2->hide();
    Form2->Series.removeAllImages();
}

TEST_F(Bus, TheHolderRefusesWhatIsNoBitmapFileAndKeepsItsSeries)
{
    Form2->Series.removeAllImages();
    grabwell::HolderService service(*Form1);
    ASSERT_TRUE(service.publish());
    QFile text(g_work + "/not-a-picture.bmp");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("BM this is no bitmap at all");
    text.close();
    // Each case sends one call through another connection, as the command would, and prints the
    // error's name (or "ok").
    struct Case {
        const char* what;
        QString python;
        QString error;
    };
    const QString call = "import dbus, os, sys\n"
                         "h = dbus.Interface(dbus.SessionBus().get_object('io.github.grabwell.Grabwell', "
                         "'/io/github/grabwell/Grabwell'), 'io.github.grabwell.Grabwell.Holder')\n"
                         "try:\n    h.AddImage(%1)\n    print('ok')\n"
                         "except dbus.DBusException as e:\n    print(e.get_dbus_name())\n";
    const Case cases[] = {
        {"a pipe", call.arg("dbus.types.UnixFd(os.pipe()[0])"), "io.github.grabwell.Grabwell.Error.NotAFile"},
        {"a device", call.arg("dbus.types.UnixFd(os.open('/dev/zero', os.O_RDONLY))"),
         "io.github.grabwell.Grabwell.Error.NotAFile"},
        {"a file that is no bitmap", call.arg("dbus.types.UnixFd(os.open(sys.argv[1], os.O_RDONLY))"),
         "io.github.grabwell.Grabwell.Error.NotAPicture"},
        {"an empty file", call.arg("dbus.types.UnixFd(os.memfd_create('empty'))"),
         "io.github.grabwell.Grabwell.Error.NotAPicture"},
        {"a file's name", call.arg("sys.argv[1], signature='s'"), "org.freedesktop.DBus.Error.UnknownMethod"},
    };
    for (const Case& c : cases) {
        QProcess p;
        p.start(kPython, {"-c", c.python, text.fileName()});
        ASSERT_TRUE(waitFor([&] { return p.state() == QProcess::NotRunning; }, 30000)) << c.what;
        const QString answer = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        EXPECT_EQ(answer.toStdString(), c.error.toStdString())
            << c.what << ": " << p.readAllStandardError().constData();
    }
    EXPECT_TRUE(Form2->ImageFiles.isEmpty());
    EXPECT_EQ(QDir(QString::fromStdString(Form2->Series.folder().string())).entryList(QDir::Files), QStringList{});
}

TEST_F(Bus, WithoutAStripHolderFailsAtOnceAndSaysWhy)
{
    ASSERT_FALSE(nameOwned(grabwell::kHolderBusName));
    QString err;
    // The delay is never waited: the command fails before it.
    EXPECT_EQ(command({"--capture", "root", "--holder", "--delay", "3600"}, &err), 1);
    EXPECT_EQ(err.trimmed().toStdString(),
              "grabwell: no Grabwell strip is running on this desktop to take the capture into its Holder");
    EXPECT_EQ(command({"--capture", "root", "--holder", "--output", g_work + "/x.png"}, &err), 2);
    EXPECT_TRUE(err.contains("--holder does not go together with --output or --clipboard")) << err.toStdString();
    EXPECT_FALSE(QFile::exists(g_work + "/x.png"));
}

// A private session bus that starts no service on its own: only what a test runs owns a name.
bool startPrivateBus(QProcess& daemon, const QString& folder)
{
    QFile config(folder + "/bus.conf");
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write(QString("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                         "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                         "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                         "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                     .arg(folder)
                     .toUtf8());
    config.close();
    daemon.start("dbus-daemon", {"--nofork", "--print-address=1", "--config-file=" + config.fileName()});
    if (!daemon.waitForStarted(30000) || !daemon.waitForReadyRead(30000))
        return false;
    const QByteArray address = daemon.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    return !address.isEmpty();
}

// The desktop's handler of folders, in a private XDG_DATA_HOME: writes what it is given to
// g_opened.
void recordOpenedFolders(const QString& data, const QString& config)
{
    QDir().mkpath(data + "/applications");
    QDir().mkpath(config);
    QFile script(g_home + "/record-folder.sh");
    script.open(QIODevice::WriteOnly);
    script.write(QString("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(g_opened).toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    QFile entry(data + "/applications/gw-test-folders.desktop");
    entry.open(QIODevice::WriteOnly);
    entry.write(QString("[Desktop Entry]\nType=Application\nName=Folders\nExec=%1 %f\nMimeType=inode/directory;\n"
                        "NoDisplay=true\n")
                    .arg(script.fileName())
                    .toUtf8());
    entry.close();
    for (const QString& folder : {config, data + "/applications"}) {
        QFile list(folder + "/mimeapps.list");
        list.open(QIODevice::WriteOnly);
        list.write("[Default Applications]\ninode/directory=gw-test-folders.desktop\n");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(x11test::collectXcbErrors);
    QTemporaryDir home;
    g_home = home.path();
    qputenv("HOME", g_home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (g_home + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (g_home + "/.local/share").toUtf8());
    qunsetenv("XDG_CURRENT_DESKTOP");
    QDir().mkpath(g_home + "/runtime");
    QFile::setPermissions(g_home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (g_home + "/runtime").toUtf8());
    g_pictures = g_home + "/Pictures";
    g_work = g_home + "/work";
    g_opened = g_home + "/opened.txt";
    QDir().mkpath(g_work);
    recordOpenedFolders(g_home + "/.local/share", g_home + "/.config");
    QProcess bus;
    if (!startPrivateBus(bus, g_home)) {
        std::fprintf(stderr, "no private session bus: %s\n", bus.readAllStandardError().constData());
        return 2;
    }

    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    if (!x11test::showGrabwellWindows())
        return 2;
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    grabwelltest::deleteToolWindows();
    bus.terminate();
    bus.waitForFinished(30000);
    return status;
}
