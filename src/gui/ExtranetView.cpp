#include "ExtranetView.h"

#ifdef QUALDOMINI_HAVE_WEBENGINE

#include <QByteArray>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <unistd.h>

namespace {

// Chromium refuses to start its sandbox for root and ends the whole process
// instead. The station never switches the sandbox off itself, so as root,
// unless the environment already did (the tests), the page goes to the
// system's browser and the counter keeps running.
bool sandboxCanStart()
{
    if (geteuid() != 0)
        return true;
    return qEnvironmentVariableIntValue("QTWEBENGINE_DISABLE_SANDBOX") == 1
        || qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QStringLiteral("--no-sandbox"));
}

class WebEngineExtranetView : public ExtranetView
{
public:
    explicit WebEngineExtranetView(QWidget *parent)
        : ExtranetView(parent)
        // No storage name: an off-the-record profile, held in memory only.
        , m_profile(new QWebEngineProfile(this))
        , m_view(new QWebEngineView(this))
    {
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_view->setPage(new QWebEnginePage(m_profile, m_view));
        m_view->setObjectName(QStringLiteral("WBPage"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        setFocusProxy(m_view);
        connect(m_view, &QWebEngineView::urlChanged, this, &ExtranetView::addressChanged);
        auto *escape
            = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, this, &ExtranetView::escapePressed);
    }

    ~WebEngineExtranetView() override
    {
        // The page must go before the profile it was made with.
        delete m_view;
    }

    void open(const QUrl &address) override { m_view->load(address); }
    QUrl address() const override { return m_view->url(); }

private:
    QWebEngineProfile *m_profile;
    QWebEngineView *m_view;
};

} // namespace

ExtranetView *ExtranetView::create(QWidget *parent)
{
    return available() ? new WebEngineExtranetView(parent) : nullptr;
}

bool ExtranetView::available()
{
    return sandboxCanStart();
}

#else

ExtranetView *ExtranetView::create(QWidget *)
{
    return nullptr;
}

bool ExtranetView::available()
{
    return false;
}

#endif
