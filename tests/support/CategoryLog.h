// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Collects what one logging category says while it lives, passing every message on to the
// handler installed before it. With DebugOn, the category's debug output is switched on for that
// time; without it, the category keeps the levels it has by default.
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <cstring>

namespace logtest {

class CategoryLog {
public:
    enum class Debug { Off, On };

    explicit CategoryLog(const char* category, Debug debug = Debug::On) : m_category(category)
    {
        s_active = this;
        m_previous = qInstallMessageHandler(&CategoryLog::handle);
        if (debug == Debug::On)
            QLoggingCategory::setFilterRules(QStringLiteral("%1.debug=true").arg(QLatin1String(category)));
    }
    ~CategoryLog()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }
    CategoryLog(const CategoryLog&) = delete;
    CategoryLog& operator=(const CategoryLog&) = delete;

    // The category's debug messages so far.
    const QStringList& debugMessages() const { return m_debug; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        CategoryLog* log = s_active;
        if (log == nullptr)
            return;
        if (type == QtDebugMsg && context.category != nullptr && std::strcmp(context.category, log->m_category) == 0)
            log->m_debug << message;
        if (log->m_previous != nullptr)
            log->m_previous(type, context, message);
    }

    static inline CategoryLog* s_active = nullptr;
    const char* m_category;
    QtMessageHandler m_previous = nullptr;
    QStringList m_debug;
};

}  // namespace logtest
