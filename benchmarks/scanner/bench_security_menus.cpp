// What applying security to a shown window's menu costs when the rights hide 10, 100 and 1,000 items that
// have text-only toolbar buttons: u_security's of_setsecurity on the opened window (its rights read once
// into the cache, as a running program has them after the window's first opening), and the same item
// changes made one by one outside any batch, each rebuilding the bar and toolbar. The baseline builds the
// same menu bar and toolbar of plain toolkit actions, shown the same way, and hides every item's menu entry
// and button after looking up its right in a map. Opening and closing the windows are outside the timing on
// every side; every side checks that no item and no button is left shown. The ratio of each size is printed
// at the end of the run.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "benchmarks/offscreen_platform.h"
#include "benchmarks/pair_report.h"
#include "benchmarks/scanner/security_tables.h"
#include "runtime/core/object.h"
#include "runtime/db/transaction.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/window.h"
#include "scanner/security_library.h"
#include "scanner/u_security.h"

namespace {

namespace fs = std::filesystem;

int g_items = 0;  // the items the next menu holds

std::string itemName(int k) { return "m_item" + std::to_string(k); }

class m_bench : public vr::Menu {
    VR_CLASS(m_bench, vr::Menu)
public:
    int32_t constructor() override
    {
        auto edit = addItem<vr::Menu>("m_edit");
        edit->setText("&Edit");
        for (int k = 1; k <= g_items; ++k) {
            auto item = edit->addItem<vr::Menu>(itemName(k));
            item->setText("Item " + std::to_string(k));
            item->setToolbarItemText("Item " + std::to_string(k));
        }
        return 0;
    }
    VR_EVENT(constructor)
};

class w_bench : public vr::Window {
    VR_CLASS(w_bench, vr::Window)
public:
    int32_t constructor() override
    {
        setTitle(std::string("Rights"));
        setWidth(2400);
        setHeight(1200);
        setMenuName("m_bench");
        return 0;
    }
    VR_EVENT(constructor)
};

QMainWindow* hostOf(vr::Window& w) { return qobject_cast<QMainWindow*>(vr::ui::PeerAccess::peer(w)->widget()); }

// What a window shows of its items: menu entries and toolbar buttons still visible.
int shownItems(QMainWindow* host)
{
    int shown = 0;
    for (QAction* title : host->menuBar()->actions()) {
        for (QAction* a : title->menu()->actions()) shown += a->isVisible() ? 1 : 0;
    }
    for (QToolBar* tb : host->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (tb->isHidden()) continue;
        for (QAction* a : tb->actions()) shown += a->isVisible() ? 1 : 0;
    }
    return shown;
}

// A private SQLite database with the security tables and an "I" (hidden) right for each item.
struct Rights {
    fs::path root = fs::temp_directory_path() / ("vr_bench_security_menus_" + std::to_string(::getpid()));
    vr::Ref<vr::Transaction> tr;

    explicit Rights(int items)
    {
        fs::remove_all(root);
        fs::create_directories(root);
        tr = vr::create<vr::Transaction>();
        tr->DBMS = "SQLite";
        tr->Database = (root / "security.db").string();
        tr->connect();
        scannerbench::createSecurityTables(*tr);
        tr->executeImmediate("INSERT INTO security_apps VALUES ('app', 'App')");
        tr->executeImmediate("INSERT INTO security_users VALUES ('ann', 'Ann', 1, 0)");
        tr->executeImmediate("INSERT INTO security_users VALUES ('clerks', 'Clerks', 5, 1)");
        tr->executeImmediate("INSERT INTO security_groupings VALUES ('clerks', 'ann')");
        for (int k = 1; k <= items; ++k)
            tr->executeImmediate("INSERT INTO security_info VALUES ('app', 'w_bench', '" + itemName(k) + "', 'ann', 'I')");
        tr->commit();
    }
    ~Rights()
    {
        tr->disconnect();
        vr::destroy(tr);
        fs::remove_all(root);
    }
};

vr::Ref<vr::Window> openWindow(benchmark::State& state)
{
    vr::Ref<vr::Window> w;
    if (vr::Open(w, "w_bench") != 1) state.SkipWithError("the window does not open");
    vr::processUiEvents();
    return w;
}

void closeWindow(benchmark::State& state, vr::Ref<vr::Window>& w)
{
    if (shownItems(hostOf(*w)) != 0) state.SkipWithError("an item or its button is still shown");
    vr::Close(w);
    vr::processUiEvents();
}

void applySecurity(benchmark::State& state)
{
    g_items = static_cast<int>(state.range(0));
    vr::ensureUiApplication();
    Rights rights(g_items);
    scanner::installSecurityLibrary();
    vr::Ref<u_security> sec = vr::create<u_security>();
    if (*sec->of_initsecurity(rights.tr, std::string("app"), std::string("ann"), std::string()) != 1)
        state.SkipWithError("the rights do not load");
    // The first application reads the window's rights into the cache.
    vr::Ref<vr::Window> first = openWindow(state);
    sec->of_setsecurity(first);
    closeWindow(state, first);
    for (auto _ : state) {
        state.PauseTiming();
        vr::Ref<vr::Window> w = openWindow(state);
        state.ResumeTiming();
        if (!*sec->of_setsecurity(w)) state.SkipWithError("no rights applied");
        state.PauseTiming();
        closeWindow(state, w);
        state.ResumeTiming();
    }
    vr::destroy(sec);
    state.counters["items"] = g_items;
}
BENCHMARK(applySecurity)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same item changes as the security applies, one by one with nothing batching them.
void hideOneByOne(benchmark::State& state)
{
    g_items = static_cast<int>(state.range(0));
    vr::ensureUiApplication();
    for (auto _ : state) {
        state.PauseTiming();
        vr::Ref<vr::Window> w = openWindow(state);
        state.ResumeTiming();
        for (const vr::Ref<vr::Menu>& item : w->MenuID()->findItem("m_edit")->items()) {
            item->setEnabled(false);
            item->setVisible(false);
            item->setToolbarItemVisible(false);
        }
        state.PauseTiming();
        closeWindow(state, w);
        state.ResumeTiming();
    }
    state.counters["items"] = g_items;
}
// One run per size: a thousand items take tens of seconds one by one.
BENCHMARK(hideOneByOne)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void hideInToolkit(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    vr::ensureUiApplication();
    std::map<std::string, char> rights;
    for (int k = 1; k <= items; ++k) rights[itemName(k)] = 'I';
    for (auto _ : state) {
        state.PauseTiming();
        auto* host = new QMainWindow;
        host->resize(600, 300);
        QMenu* edit = host->menuBar()->addMenu("&Edit");
        auto* bar = new QToolBar(host);
        host->addToolBar(bar);
        std::vector<std::pair<QAction*, QAction*>> actions;
        for (int k = 1; k <= items; ++k) {
            const QString text = QStringLiteral("Item %1").arg(k);
            actions.emplace_back(edit->addAction(text), bar->addAction(text));
        }
        host->show();
        vr::processUiEvents();
        state.ResumeTiming();
        for (int k = 1; k <= items; ++k) {
            const auto right = rights.find(itemName(k));
            const bool visible = right == rights.end() || right->second != 'I';
            auto [entry, button] = actions[static_cast<size_t>(k - 1)];
            entry->setEnabled(visible);
            entry->setVisible(visible);
            button->setVisible(visible);
        }
        state.PauseTiming();
        if (shownItems(host) != 0) state.SkipWithError("an item or its button is still shown");
        delete host;
        vr::processUiEvents();
        state.ResumeTiming();
    }
    state.counters["items"] = items;
}
BENCHMARK(hideInToolkit)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

VR_DEFINE(m_bench, w_bench)

int main(int argc, char** argv)
{
    vr::bench::useOffscreenPlatform();
    return vr::bench::runWithPairs(argc, argv, {{"applySecurity", "hideInToolkit"}, {"hideOneByOne", "hideInToolkit"}});
}
