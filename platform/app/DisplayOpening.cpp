// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/app/DisplayOpening.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace platform {
namespace {

// Buffers Qt's log messages while the display is being opened, then either replays them or
// replaces them with a one-line failure. The constructor records the program and display names in
// file-level globals and installs holdBack, which queues messages in g_held. On a fatal message,
// holdBack searches that queue for the plugins Qt tried, has displayFailure word the line and ends
// the process. Otherwise opened() puts the earlier handler back and replays the queue in order.
// The state is global because a Qt message handler is a plain function, so one guard may be active
// at a time.
struct Held {
    QtMsgType type;
    int line;
    // Deep copies: the context passed to a handler only points at its strings, which need not
    // outlive the call.
    QByteArray file, function, category;
    QString text;
};

QString g_program;
QString g_xDisplay;
QString g_waylandDisplay;
QtMessageHandler g_previous = nullptr;
QList<Held>* g_held = nullptr;

// The plugins Qt names in its messages while it fails to start one.
QStringList triedPlugins()
{
    // Captures the name between the quotes: a message saying Could not load the Qt platform plugin
    // "xcb" yields xcb.
    static const QRegularExpression named(
        QStringLiteral(R"re(Could not (?:load|find) the Qt platform plugin "([^"]*)")re"));
    QStringList plugins;
    for (const Held& held : *g_held) {
        const QRegularExpressionMatch match = named.match(held.text);
        if (match.hasMatch() && !plugins.contains(match.captured(1)))
            plugins << match.captured(1);
    }
    return plugins;
}

void holdBack(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        Held held{type, context.line, context.file, context.function, context.category, text};
        g_held->append(held);
        return;
    }
    // Qt gives up on every platform plugin it tried; it would abort when this returns.
    const QByteArray line = displayFailure(g_program, triedPlugins(), g_xDisplay, g_waylandDisplay).toLocal8Bit() +
                            '\n';
    // Written straight to the descriptor, then _exit: no destructors or exit handlers run in the
    // half-built application.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.constData(), static_cast<size_t>(line.size()));
    ::_exit(1);
}

// The value of Qt's option `name` (-name value, -name=value, with one or two dashes), or empty.
QString optionValue(int argc, char** argv, const QString& name)
{
    QString value;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--"))
            break;
        const QString bare = arg.startsWith(QLatin1String("--")) ? arg.mid(2) : arg.mid(1);
        if (!arg.startsWith(QLatin1Char('-')))
            continue;
        // The last occurrence wins. For "display", "-display :1" takes the next argument and steps
        // over it, while "--display=:1" is cut after 8 characters; both give ":1".
        if (bare == name && i + 1 < argc)
            value = QString::fromLocal8Bit(argv[++i]);
        else if (bare.startsWith(name + QLatin1Char('=')))
            value = bare.mid(name.size() + 1);
    }
    return value;
}

}  // namespace

QString displayFailure(const QString& program, const QStringList& plugins, const QString& xDisplay,
                       const QString& waylandDisplay)
{
    const QString start = program + QStringLiteral(": ");
    if (xDisplay.isEmpty() && waylandDisplay.isEmpty())
        return start + QStringLiteral("cannot open the display (DISPLAY and WAYLAND_DISPLAY are unset)");
    QStringList displays;
    QStringList others;
    for (const QString& plugin : plugins) {
        if (plugin == QLatin1String("xcb"))
            displays << (xDisplay.isEmpty() ? QStringLiteral("(DISPLAY is unset)") : xDisplay);
        else if (plugin.startsWith(QLatin1String("wayland")))
            displays << (waylandDisplay.isEmpty() ? QStringLiteral("wayland-0 (WAYLAND_DISPLAY is unset)")
                                                  : waylandDisplay);
        else
            others << plugin;
    }
    // Several plugins can share one display: "wayland" and "wayland-egl" both add the same Wayland
    // name.
    displays.removeDuplicates();
    if (displays.isEmpty() && !others.isEmpty())
        return start +
               QStringLiteral("cannot start the Qt platform plugin \"%1\"").arg(others.join(QStringLiteral("\", \"")));
    // No plugin was recognised in the messages; the first check ensures that at least one of the
    // two names is set.
    if (displays.isEmpty())
        displays << (xDisplay.isEmpty() ? waylandDisplay : xDisplay);
    return start + QStringLiteral("cannot open the display ") + displays.join(QStringLiteral(" or "));
}

DisplayOpening::DisplayOpening(const QString& program, int argc, char** argv)
{
    g_program = program;
    g_xDisplay = optionValue(argc, argv, QStringLiteral("display"));
    if (g_xDisplay.isEmpty())
        g_xDisplay = qEnvironmentVariable("DISPLAY");
    g_waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    // Must exist before the handler is installed, since holdBack appends without a null check.
    g_held = new QList<Held>;
    g_previous = qInstallMessageHandler(holdBack);
}

DisplayOpening::~DisplayOpening()
{
    opened();
}

void DisplayOpening::opened()
{
    // Makes a second call harmless, as when the destructor follows an explicit opened().
    if (!g_held)
        return;
    // Restored before the replay, so a message raised meanwhile goes to the earlier handler and
    // not into the list being walked.
    qInstallMessageHandler(g_previous);
    QList<Held>* held = g_held;
    g_held = nullptr;
    for (Held& message : *held) {
        // Null strings were stored as empty arrays, so empty turns back into null. The context
        // borrows the stored bytes, hence the list is deleted only after the loop.
        const QMessageLogContext context(message.file.isEmpty() ? nullptr : message.file.constData(), message.line,
                                         message.function.isEmpty() ? nullptr : message.function.constData(),
                                         message.category.isEmpty() ? nullptr : message.category.constData());
        if (g_previous)
            g_previous(message.type, context, message.text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(message.text));
    }
    delete held;
}

}  // namespace platform
