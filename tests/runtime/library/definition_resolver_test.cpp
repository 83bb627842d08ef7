// Inheritance across a library list: order of inherited controls, overrides, user-object expansion, menus,
// and the errors of broken chains.
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "library_test_util.h"
#include "runtime/library/definition_resolver.h"

using namespace vr;
using namespace vr::library;
using namespace vr::library::test;

namespace {

// The library of ancestors, written as bare entries with commas between them. u_cb is built on a
// commandbutton and u_box on a plain userobject; u_box holds a u_cb, so expanding a u_box means
// resolving a second class inside the first.
const char* kBase = R"(
  {"kind":"window","name":"w_master","ancestor":"window","modified":"2020-01-01 00:00:00","title":"Master","width":100,
   "menuName":"m_master","controls":[{"name":"cb_ok","kind":"commandbutton","text":"OK","tag":"base"},
                                     {"name":"cb_cancel","kind":"commandbutton","text":"Cancel"}]},
  {"kind":"menu","name":"m_master","ancestor":"menu","modified":"2020-01-01 00:00:00","text":"",
   "items":[{"name":"m_file","text":"&File","items":[{"name":"m_open","text":"&Open"},{"name":"m_exit","text":"E&xit"}]},
            {"name":"m_help","text":"&Help","shiftToRight":true}]},
  {"kind":"userobject","name":"u_cb","ancestor":"commandbutton","modified":"2020-01-01 00:00:00","width":353,"height":93,
   "text":"Button"},
  {"kind":"userobject","name":"u_box","ancestor":"userobject","modified":"2020-01-01 00:00:00","tag":"box",
   "controls":[{"name":"st_label","kind":"statictext","text":"Label"},{"name":"cb_go","class":"u_cb","text":"Go"}]})";

// The library of descendants: w_grandchild inherits from w_child, and that from w_master in the
// other library. An entry that names an inherited control or menu item changes it, and needs no
// kind. CB_OK and M_EXIT are written in another case than their ancestors' names, so that matching
// has to ignore case.
const char* kApp = R"(
  {"kind":"window","name":"w_child","ancestor":"w_master","modified":"2021-05-06 07:08:09","title":"Child",
   "menuName":"m_child",
   "controls":[{"name":"sle_name","kind":"singlelineedit"},
               {"name":"CB_OK","text":"Save","enabled":false},
               {"name":"uo_box","class":"u_box","x":5},
               {"name":"tab_1","kind":"tab","pages":[
                  {"name":"tp_a","text":"A","controls":[{"name":"dw_a","kind":"datapane","dataObject":"d_a"}]},
                  {"name":"tp_b","class":"u_box"}]}]},
  {"kind":"window","name":"w_grandchild","ancestor":"w_child","modified":"2021-05-06 07:08:09",
   "controls":[{"name":"lb_x","kind":"listbox"},{"name":"cb_cancel","visible":false}]},
  {"kind":"menu","name":"m_child","ancestor":"m_master","modified":"2021-05-06 07:08:09",
   "items":[{"name":"m_file","items":[{"name":"m_open","enabled":false},{"name":"M_EXIT","text":"&Quit"},
                                      {"name":"m_save","text":"&Save"}]},
            {"name":"m_orders","text":"&Orders"},{"name":"m_help","text":"&Assist"}]})";

// Only the names of this level, in their order; nested controls are checked by a call on their
// parent's list.
std::vector<std::string> names(const std::vector<ResolvedControl>& list)
{
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c.name);
    return out;
}

std::vector<std::string> itemNames(const std::vector<ResolvedMenuItem>& list)
{
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c.name);
    return out;
}

}  // namespace

// Follows one window through three levels, w_master, w_child and w_grandchild. A control stands
// where the first class to name it put it, and each later class changes only the properties it
// gives.
TEST(DefinitionResolver, InheritedControlsComeFirstAndOverridesKeepTheirPlace)
{
    // The descendants' library stands first, so each ancestor in base.bfl is found by a search
    // through the whole list and not just in the library of the class that names it.
    LibraryList list = listOf({{"app.bfl", kApp}, {"base.bfl", kBase}});
    auto w = DefinitionResolver(list).window("W_GRANDCHILD");
    ASSERT_TRUE(w.ok()) << w.error().text();
    // The name as the library spells it, not as the caller asked for it.
    EXPECT_EQ(w->className, "w_grandchild");
    // Nearest ancestor first, with the built-in class at the end.
    EXPECT_EQ(w->ancestors, (std::vector<std::string>{"w_child", "w_master", "window"}));
    // The library holding w_grandchild itself, although w_master comes from base.bfl.
    EXPECT_EQ(w->libraryPath, "app.bfl");
    EXPECT_EQ(w->title, "Child");  // inherited from the nearest ancestor that sets it
    EXPECT_EQ(w->width, 100);
    // w_master's two controls, then the three w_child adds, then lb_x. The cb_cancel that
    // w_grandchild lists after lb_x is an override, so it stays second and is not added again.
    EXPECT_EQ(names(w->controls), (std::vector<std::string>{"cb_ok", "cb_cancel", "sle_name", "uo_box", "tab_1", "lb_x"}));

    const ResolvedControl& ok = w->controls[0];
    // The kind comes from w_master, since CB_OK in w_child gives none; the name also stays in
    // w_master's spelling.
    EXPECT_EQ(ok.kind, ObjectKind::CommandButton);
    EXPECT_EQ(ok.text, "Save");  // the descendant's value
    EXPECT_EQ(ok.tag, "base");  // what the descendant does not give stays
    EXPECT_FALSE(ok.enabled);
    // Hidden by w_grandchild, while the text and kind still come from w_master two levels up.
    EXPECT_FALSE(w->controls[1].visible);
    // sle_name says nothing about being enabled, so it has the default.
    EXPECT_TRUE(w->controls[2].enabled);
}

// An instance starts from what its class gives and lays its own properties over that. This holds
// for a control in a window, for one inside another user object, and for a tab page.
TEST(DefinitionResolver, UserObjectClassesBecomeTheControlsOfTheirInstances)
{
    LibraryList list = listOf({{"app.bfl", kApp}, {"base.bfl", kBase}});
    auto w = DefinitionResolver(list).window("w_child");
    ASSERT_TRUE(w.ok()) << w.error().text();

    // Fourth in the list, after cb_ok, cb_cancel and sle_name. Its tag comes from u_box and its x
    // from the instance in w_child.
    const ResolvedControl& box = w->controls[3];
    EXPECT_EQ(box.kind, ObjectKind::UserObject);
    EXPECT_EQ(box.className, "u_box");
    EXPECT_EQ(box.tag, "box");
    EXPECT_EQ(box.x, 5);
    // An assertion that stops the test, because the next lines index into this list.
    ASSERT_EQ(names(box.controls), (std::vector<std::string>{"st_label", "cb_go"}));
    const ResolvedControl& go = box.controls[1];
    EXPECT_EQ(go.kind, ObjectKind::CommandButton);  // standard visual user object: its base kind
    EXPECT_EQ(go.className, "u_cb");
    EXPECT_EQ(go.text, "Go");
    // u_cb gives the width and u_box does not change it; the text "Go" is u_box's and hides u_cb's
    // "Button".
    EXPECT_EQ(go.width, 353);

    const ResolvedControl& tab = w->controls[4];
    EXPECT_EQ(tab.kind, ObjectKind::Tab);
    ASSERT_EQ(names(tab.controls), (std::vector<std::string>{"tp_a", "tp_b"}));
    // tp_a gives neither a kind nor a class: being a page is enough to make it a user object.
    EXPECT_EQ(tab.controls[0].kind, ObjectKind::UserObject);
    EXPECT_EQ(tab.controls[0].text, "A");
    EXPECT_EQ(tab.controls[0].controls[0].dataObject, "d_a");
    // A page with a class gets that class's controls, just as an instance placed straight in a
    // window does.
    EXPECT_EQ(names(tab.controls[1].controls), (std::vector<std::string>{"st_label", "cb_go"}));
}

// m_child is merged into m_master item by item and level by level: an item with a known name
// changes the inherited one, and any other name adds an item. The window's own menuName replaces
// the inherited one, so w_child gets m_child and w_master keeps m_master.
TEST(DefinitionResolver, MenusMergeItemsByName)
{
    LibraryList list = listOf({{"app.bfl", kApp}, {"base.bfl", kBase}});
    auto w = DefinitionResolver(list).window("w_child");
    ASSERT_TRUE(w.ok()) << w.error().text();
    EXPECT_EQ(w->menuName, "m_child");
    ASSERT_TRUE(w->menu.has_value());
    const ResolvedMenu& m = *w->menu;
    EXPECT_EQ(m.className, "m_child");
    EXPECT_EQ(m.ancestors, (std::vector<std::string>{"m_master", "menu"}));
    EXPECT_EQ(m.text, "");
    // m_help shifts to the right: the descendant's new menu stands before it.
    EXPECT_EQ(itemNames(m.items), (std::vector<std::string>{"m_file", "m_orders", "m_help"}));
    // Only m_master sets the shift; m_child's m_help gives a text alone and leaves the rest as
    // inherited.
    EXPECT_TRUE(m.items[2].shiftToRight);
    // m_child's m_file gives no text, only items, so the ancestor's text stays.
    EXPECT_EQ(m.items[0].text, "&File");
    // The two inherited items keep their order and the new m_save follows them.
    EXPECT_EQ(itemNames(m.items[0].items), (std::vector<std::string>{"m_open", "m_exit", "m_save"}));
    EXPECT_FALSE(m.items[0].items[0].enabled);
    EXPECT_EQ(m.items[0].items[0].text, "&Open");
    // Disabling m_open leaves its neighbour as it was.
    EXPECT_TRUE(m.items[0].items[1].enabled);
    // the descendant's own text of an inherited item wins, at every level; the rest of the item stays
    EXPECT_EQ(m.items[0].items[1].name, "m_exit");
    EXPECT_EQ(m.items[0].items[1].text, "&Quit");
    EXPECT_EQ(m.items[2].text, "&Assist");

    // w_master names m_master itself, so neither m_save nor m_orders appears, and m_help is its
    // second item instead of its third.
    auto master = DefinitionResolver(list).window("w_master");
    ASSERT_TRUE(master.ok());
    EXPECT_EQ(itemNames(master->menu->items[0].items), (std::vector<std::string>{"m_open", "m_exit"}));
    EXPECT_EQ(master->menu->items[0].items[1].text, "E&xit") << "the ancestor keeps its own";
    EXPECT_EQ(master->menu->items[1].text, "&Help");
}

TEST(DefinitionResolver, FirstLibraryOfTheListWins)
{
    // The same class name as u_cb in base.bfl, but without a width, so that the result shows which
    // of the two was used.
    const char* shadow = R"({"kind":"userobject","name":"u_cb","ancestor":"commandbutton","modified":"2020-01-01 00:00:00",
                             "text":"Shadow"})";
    LibraryList list = listOf({{"shadow.bfl", shadow}, {"app.bfl", kApp}, {"base.bfl", kBase}});
    auto w = DefinitionResolver(list).window("w_child");
    ASSERT_TRUE(w.ok()) << w.error().text();
    // cb_go is written in u_box, which lies in base.bfl beside its own u_cb. The class is still
    // looked up from the head of the list, so the u_cb in shadow.bfl is the one found.
    const ResolvedControl& go = w->controls[3].controls[1];
    EXPECT_EQ(go.text, "Go");  // the instance's own text
    // Classes of one name are not merged: the 353 of the hidden u_cb must not show through.
    EXPECT_EQ(go.width, 0);  // the shadowing class gives no width
}

// A user object can be resolved by itself, not just as an instance; its properties and controls
// are then in `body`. A window that names no menu resolves without one, and that is not an error.
TEST(DefinitionResolver, UserObjectAndWindowWithoutMenu)
{
    LibraryList list = listOf({{"base.bfl", kBase}});
    auto u = DefinitionResolver(list).userObject("u_box");
    ASSERT_TRUE(u.ok()) << u.error().text();
    EXPECT_EQ(u->body.kind, ObjectKind::UserObject);
    // u_box inherits straight from the built-in class, so that is its whole chain.
    EXPECT_EQ(u->ancestors, (std::vector<std::string>{"userobject"}));
    EXPECT_EQ(names(u->body.controls), (std::vector<std::string>{"st_label", "cb_go"}));

    LibraryList plain = listOf({{"p.bfl", R"({"kind":"window","name":"w_p","ancestor":"window","modified":"2020-01-01 00:00:00"})"}});
    auto w = DefinitionResolver(plain).window("w_p");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w->menuName, "");
    EXPECT_FALSE(w->menu.has_value());
    EXPECT_TRUE(w->controls.empty());
}

// One broken list per line: the libraries, the class to resolve, and the error.
struct BrokenCase {
    const char* label;
    std::vector<std::pair<std::string, std::string>> libs;
    const char* className;
    // The whole text, compared exactly. Errors found in an entry name the library, then the JSON
    // path to the offending value, then what is wrong there.
    std::string error;
};

// One window entry. `extra` is put before the closing brace, after the last property, so it must
// begin with a comma or be empty.
static std::string win(const std::string& name, const std::string& ancestor, const std::string& extra = "")
{
    return R"({"kind":"window","name":")" + name + R"(","ancestor":")" + ancestor +
           R"(","modified":"2020-01-01 00:00:00")" + extra + "}";
}

// The path in an error leads to the entry that holds the mistake, not to the class that was asked
// for. In "inherited unknown menu" w_a is resolved, but the path is /entries/1/menuName, because
// w_b gives the name. Entries are counted from 0 within their own library.
TEST(DefinitionResolver, BrokenChainsGiveTheirErrors)
{
    std::string fanOut;  // u_1 holds 10 u_2, which hold 10 u_3, ...: far more than the control limit
    // From the bottom up, u_6 expands to 10 controls, u_5 to 10 * (1 + 10) = 110, u_4 to 1,110 and
    // u_3 to 11,110. In u_2 each u_3 counts 11,111 with itself: nine make 99,999, still within
    // 100,000, and the tenth goes past it. That is why the error names controls/9 of u_2 and not
    // u_1.
    for (int level = 1; level <= 6; ++level) {
        std::string controls;
        for (int i = 0; i < 10; ++i) {
            // Each level but the last holds instances of the next one; u_6 holds plain static
            // texts and ends the nesting.
            std::string child = level < 6 ? R"("class":"u_)" + std::to_string(level + 1) + "\"" : R"("kind":"statictext")";
            controls += (i ? "," : "") + std::string(R"({"name":"c)") + std::to_string(i) + "\"," + child + "}";
        }
        fanOut += (level > 1 ? "," : "") + std::string(R"({"kind":"userobject","name":"u_)") + std::to_string(level) +
                  R"(","ancestor":"userobject","modified":"2020-01-01 00:00:00","controls":[)" + controls + "]}";
    }

    // Loops are reported where they close. w_a leads to w_b and w_c in b.bfl, and w_c names W_A,
    // so the path is that of w_c, entry 1 of b.bfl, with the name spelled as it stands there. In
    // the same way "user object inside itself" points at u_b, whose control brings u_a back. A
    // case that gains an entry ahead of the faulty one needs its expected index changed too.
    const std::vector<BrokenCase> cases = {
        {"unknown class", {{"a.bfl", win("w_a", "window")}}, "w_nope", "no class \"w_nope\" in the library list"},
        {"wrong kind asked", {{"a.bfl", R"({"kind":"menu","name":"m_a","ancestor":"menu","modified":"2020-01-01 00:00:00"})"}},
         "m_a", "\"m_a\" is a menu, not a window"},
        {"unknown ancestor", {{"a.bfl", win("w_a", "w_missing")}}, "w_a",
         "a.bfl: /entries/0/ancestor: unknown ancestor \"w_missing\""},
        {"ancestor loop across libraries", {{"a.bfl", win("w_a", "w_b")}, {"b.bfl", win("w_b", "w_c") + "," + win("w_c", "W_A")}},
         "w_a", "b.bfl: /entries/1/ancestor: ancestor loop: w_a -> w_b -> w_c -> W_A"},
        {"ancestor of another kind",
         {{"a.bfl", win("w_a", "m_a") + R"(,{"kind":"menu","name":"m_a","ancestor":"menu","modified":"2020-01-01 00:00:00"})"}},
         "w_a", "a.bfl: /entries/0/ancestor: ancestor \"m_a\" is a menu, not a window"},
        {"unknown menu", {{"a.bfl", win("w_a", "window", R"(,"menuName":"m_none")")}}, "w_a",
         "a.bfl: /entries/0/menuName: no class \"m_none\" in the library list"},
        {"inherited unknown menu", {{"a.bfl", win("w_a", "w_b") + "," + win("w_b", "window", R"(,"menuName":"m_none")")}}, "w_a",
         "a.bfl: /entries/1/menuName: no class \"m_none\" in the library list"},
        {"unknown control class", {{"a.bfl", win("w_a", "window", R"(,"controls":[{"name":"uo_1","class":"u_none"}])")}}, "w_a",
         "a.bfl: /entries/0/controls/0/class: control \"uo_1\" is of class \"u_none\", which is not in the library list"},
        {"control class is a window", {{"a.bfl", win("w_a", "window", R"(,"controls":[{"name":"uo_1","class":"w_b"}])") + "," +
                                                    win("w_b", "window")}},
         "w_a", "a.bfl: /entries/0/controls/0/class: \"w_b\" is a window, not a userobject"},
        {"user object inside itself",
         {{"a.bfl", win("w_a", "window", R"(,"controls":[{"name":"uo_1","class":"u_a"}])") +
                        R"(,{"kind":"userobject","name":"u_a","ancestor":"userobject","modified":"2020-01-01 00:00:00",
                            "controls":[{"name":"uo_inner","class":"u_b"}]},
                          {"kind":"userobject","name":"u_b","ancestor":"userobject","modified":"2020-01-01 00:00:00",
                            "controls":[{"name":"uo_again","class":"U_A"}]})"}},
         "w_a", "a.bfl: /entries/2/controls/0/class: user object \"U_A\" contains itself"},
        {"kind differs from the class",
         {{"a.bfl", win("w_a", "window", R"(,"controls":[{"name":"cb_1","kind":"commandbutton","class":"u_dw"}])") +
                        R"(,{"kind":"userobject","name":"u_dw","ancestor":"datapane","modified":"2020-01-01 00:00:00"})"}},
         "w_a", "a.bfl: /entries/0/controls/0/kind: control \"cb_1\" is a commandbutton but its class \"u_dw\" is a datapane"},
        {"override changes the kind",
         {{"a.bfl", win("w_a", "w_b", R"(,"controls":[{"name":"cb_1","kind":"statictext"}])")},
          {"b.bfl", win("w_b", "window", R"(,"controls":[{"name":"cb_1","kind":"commandbutton"}])")}},
         "w_a", "a.bfl: /entries/0/controls/0/kind: control \"cb_1\" is inherited as a commandbutton and cannot become a statictext"},
        {"control without a kind", {{"a.bfl", win("w_a", "window", R"(,"controls":[{"name":"cb_1","text":"x"}])")}}, "w_a",
         "a.bfl: /entries/0/controls/0: control \"cb_1\" has no kind"},
        {"DataObject on an inherited button",
         {{"a.bfl", win("w_a", "window", R"(,"controls":[{"name":"cb_1","class":"u_cb","dataObject":"d_x"}])") +
                        R"(,{"kind":"userobject","name":"u_cb","ancestor":"commandbutton","modified":"2020-01-01 00:00:00"})"}},
         "w_a", "a.bfl: /entries/0/controls/0: control \"cb_1\" is a commandbutton and has no DataPane object"},
        {"page class of another kind",
         {{"a.bfl", win("w_a", "window", R"(,"controls":[{"name":"tab_1","kind":"tab","pages":[{"name":"tp","class":"u_cb"}]}])") +
                        R"(,{"kind":"userobject","name":"u_cb","ancestor":"commandbutton","modified":"2020-01-01 00:00:00"})"}},
         "w_a", "a.bfl: /entries/0/controls/0/pages/0/kind: control \"tp\" is a userobject but its class \"u_cb\" is a commandbutton"},
        {"unknown window property", {{"a.bfl", win("w_a", "window", R"(,"properties":{"TitleBarr":false})")}}, "w_a",
         "a.bfl: /entries/0/properties/TitleBarr: \"TitleBarr\" is not a property of a window"},
        {"unknown control property",
         {{"a.bfl", win("w_a", "window", R"(,"controls":[{"name":"cb_1","kind":"commandbutton","properties":{"Defualt":true}}])")}},
         "w_a", "a.bfl: /entries/0/controls/0/properties/Defualt: \"Defualt\" is not a property of a commandbutton"},
        {"property of another kind on an instance",
         {{"a.bfl", win("w_a", "window", R"(,"controls":[{"name":"cb_1","class":"u_cb","properties":{"Mask":"##"}}])") +
                        R"(,{"kind":"userobject","name":"u_cb","ancestor":"commandbutton","modified":"2020-01-01 00:00:00"})"}},
         "w_a", "a.bfl: /entries/0/controls/0/properties/Mask: \"Mask\" is not a property of a commandbutton"},
        {"unknown property of a class",
         {{"a.bfl", win("w_a", "window", R"(,"controls":[{"name":"cb_1","class":"u_cb"}])") +
                        R"(,{"kind":"userobject","name":"u_cb","ancestor":"commandbutton","modified":"2020-01-01 00:00:00",
                            "properties":{"Default":true,"Colour":1}})"}},
         "w_a", "a.bfl: /entries/1/properties/Colour: \"Colour\" is not a property of a commandbutton"},
        {"unknown menu item property",
         {{"a.bfl", win("w_a", "window", R"(,"menuName":"m_a")") +
                        R"(,{"kind":"menu","name":"m_a","ancestor":"menu","modified":"2020-01-01 00:00:00",
                            "items":[{"name":"m_x","items":[{"name":"m_y","properties":{"Default":true}}]}]})"}},
         "w_a", "a.bfl: /entries/1/items/0/items/0/properties/Default: \"Default\" is not a property of a menu item"},
        {"expansion too large", {{"a.bfl", win("w_a", "window", R"(,"controls":[{"name":"uo","class":"u_1"}])") + "," + fanOut}},
         "w_a", "a.bfl: /entries/2/controls/9: \"u_2\" holds more than 100000 controls once its user objects are expanded"},
    };
    for (const BrokenCase& c : cases) {
        LibraryList list = listOf(c.libs);
        auto w = DefinitionResolver(list).window(c.className);
        // Stops here if the class resolved after all, since there would be no error to read on the
        // next line.
        ASSERT_FALSE(w.ok()) << c.label;
        EXPECT_EQ(w.error().text(), c.error) << c.label;
    }
}

// The chain is w_0 to w_65, each inheriting from the next and the last from window. An ancestor
// list includes the built-in class, so w_0 would have 66 ancestors.
TEST(DefinitionResolver, LongAncestorChainsAreRefused)
{
    std::string entries;
    const int n = DefinitionResolver::kMaxAncestors + 2;
    for (int i = 0; i < n; ++i)
        entries += (i ? "," : "") + win("w_" + std::to_string(i), i + 1 < n ? "w_" + std::to_string(i + 1) : "window");
    LibraryList list = listOf({{"a.bfl", entries}});
    auto w = DefinitionResolver(list).window("w_0");
    ASSERT_FALSE(w.ok());
    // w_64, named by w_63, is the 64th ancestor of w_0 and is not built in, so at least one more
    // would have to follow.
    EXPECT_EQ(w.error().text(), "a.bfl: /entries/63/ancestor: more than 64 ancestors");
    // w_3 to w_65 are 63 ancestors and window makes 64, just within the limit.
    EXPECT_TRUE(DefinitionResolver(list).window("w_2").ok());
}

// A large merge, where a control put in the wrong place or added twice would show in the size or
// in the names at the ends.
TEST(DefinitionResolver, ManyInheritedControlsMergeInPlace)
{
    // The descendant changes every inherited control, last first, and adds as many: each keeps its place.
    const int n = 3000;
    std::string base, child;
    // The child's list alternates: C2999, n0, C2998, n1 and so on. The overrides run backwards and
    // in capitals, so neither their position nor an exact match of the name leads to the inherited
    // control.
    for (int i = 0; i < n; ++i) {
        base += (i ? "," : "") + std::string(R"({"name":"c)") + std::to_string(i) + R"(","kind":"statictext","x":)" +
                std::to_string(i) + "}";
        child += std::string(R"({"name":"C)") + std::to_string(n - 1 - i) + R"(","text":"t)" + std::to_string(n - 1 - i) + "\"},";
        child += std::string(R"({"name":"n)") + std::to_string(i) + R"(","kind":"checkbox"})" + (i + 1 < n ? "," : "");
    }
    LibraryList list = listOf({{"a.bfl", win("w_base", "window", R"(,"controls":[)" + base + "]") + "," +
                                             win("w_child", "w_base", R"(,"controls":[)" + child + "]")}});
    auto w = DefinitionResolver(list).window("w_child");
    ASSERT_TRUE(w.ok()) << w.error().text();
    // 3,000 inherited and 3,000 new: had the overrides been added as controls of their own, there
    // would be 9,000.
    ASSERT_EQ(w->controls.size(), 2u * n);
    // Both ends, a neighbour of the first, and the middle stand for the whole range.
    for (int i : {0, 1, n / 2, n - 1}) {
        const ResolvedControl& c = w->controls[i];
        EXPECT_EQ(c.name, "c" + std::to_string(i));
        EXPECT_EQ(c.kind, ObjectKind::StaticText);
        // x comes from the base and the text from the override of the same number, so a change
        // that landed on another control would make the two disagree.
        EXPECT_EQ(c.x, i);
        EXPECT_EQ(c.text, "t" + std::to_string(i));
        // The new controls follow all inherited ones, in the order the child lists them, though it
        // mixes them with overrides.
        EXPECT_EQ(w->controls[n + i].name, "n" + std::to_string(i));
    }
}

TEST(DefinitionResolver, FanOutClassesExpandOnceAndAnswerTheirBound)
{
    // u0 holds two u1, each two u2, ... u15 two static texts; sixteen windows each hold one u0.
    auto lib = LibraryLoader::loadFile(std::string(VR_SOURCE_ROOT) + "/tests/runtime/library/data/library-fanout.bfl");
    ASSERT_TRUE(lib.ok()) << lib.error().text();
    // One resolver serves the whole test, so what it keeps from one call is there for the next.
    DefinitionResolver resolver(LibraryList({lib.value()}));
    // A u1 counts 65,535 controls with itself. The first in u0 fits within 100,000 and the second
    // makes 131,070, so the error is at controls/1 of u0, and it is the same for every window.
    for (int i = 0; i < 16; ++i) {
        auto w = resolver.window("w" + std::to_string(i));
        ASSERT_FALSE(w.ok());
        EXPECT_THAT(w.error().text(),
                    ::testing::EndsWith(": /entries/0/controls/1: \"u0\" holds more than 100000 controls once its user objects are expanded"));
    }
    // Asked of the resolver that has just refused u0 sixteen times: the refusals must not spoil
    // the classes below it.
    auto u1 = resolver.sharedUserObject("u1");  // 2^16 - 1 controls: within the bound
    ASSERT_TRUE(u1.ok()) << u1.error().text();
    size_t count = 0;
    std::function<void(const ResolvedControl&)> walk = [&](const ResolvedControl& c) {
        ++count;
        for (const ResolvedControl& child : c.controls) walk(child);
    };
    // The body itself is counted too: 65,534 controls inside it and one for u1.
    walk(u1.value()->body);
    EXPECT_EQ(count, 65535u);
    EXPECT_EQ(u1.value()->body.controls[1].controls[0].className, "u3");
    // Each class is kept once, however many paths lead to it: u1 and the halves below it.
    EXPECT_LT(resolver.keptControls(), 2u * 65536u);
    // The same pointer, not just an equal result, and the name is found whatever its case.
    EXPECT_EQ(resolver.sharedUserObject("U1").value(), u1.value());
}

// u1 holds a u2 and a u3, so u0 expands to 98,303 controls, within the bound: every window holding a u0
// resolves, and shares u0's controls instead of holding a copy of them.
TEST(DefinitionResolver, InstancesShareTheirClassControls)
{
    auto lib = LibraryLoader::loadFile(std::string(VR_SOURCE_ROOT) + "/tests/runtime/library/data/library-fanout-mixed.bfl");
    ASSERT_TRUE(lib.ok()) << lib.error().text();
    DefinitionResolver resolver(LibraryList({lib.value()}));
    // Counts a control together with everything below it, following shared controls each time they
    // are reached; this is the expanded size, not what is held in memory.
    std::function<size_t(const ResolvedControl&)> count = [&](const ResolvedControl& c) {
        size_t n = 1;
        for (const ResolvedControl& child : c.controls) n += count(child);
        return n;
    };
    // Holds all sixteen results at once, so that the addresses compared below belong to windows
    // that still exist.
    std::vector<std::shared_ptr<const ResolvedWindow>> windows;
    for (int i = 0; i < 16; ++i) {
        auto w = resolver.sharedWindow("w" + std::to_string(i));
        ASSERT_TRUE(w.ok()) << w.error().text();
        ASSERT_EQ(w.value()->controls.size(), 1u);
        windows.push_back(w.value());
    }
    // The last window made, to be compared with the first.
    const ResolvedControl& a = windows[15]->controls[0];
    EXPECT_EQ(a.name, "a");
    EXPECT_EQ(a.className, "u0");
    EXPECT_EQ(count(a), 98303u);
    EXPECT_EQ(a.controls[0].controls[1].className, "u3");
    // The name belongs to the instance and the class name to what it was made from; sharing the
    // controls below must not mix them up.
    EXPECT_EQ(a.controls[0].controls[1].name, "b");
    // Compares addresses, so an equal copy would fail. Each window has its own control `a`, but
    // the list under it is one and the same.
    EXPECT_EQ(&windows[0]->controls[0].controls[0], &a.controls[0]) << "one copy of u0's controls";
    // Expanded, the sixteen windows come to 16 * 98,303 = 1,572,848 controls; fewer than 200 are
    // kept.
    EXPECT_LT(resolver.keptControls(), 200u);
}

// Besides the bound on a single class there is one on all that a resolver keeps, given here as 10.
// Each window alone is well within it; only the two together are not.
TEST(DefinitionResolver, KeptClassesAreBoundedInAll)
{
    std::string six;
    for (int i = 0; i < 6; ++i) six += (i ? "," : "") + std::string(R"({"name":"st_)") + std::to_string(i) + R"(","kind":"statictext"})";
    LibraryList list = listOf({{"a.bfl", win("w_a", "window", R"(,"controls":[)" + six + "]") + "," +
                                             win("w_b", "window", R"(,"controls":[)" + six + "]")}});
    DefinitionResolver resolver(list, 10);
    auto a = resolver.sharedWindow("w_a");
    ASSERT_TRUE(a.ok());
    auto b = resolver.window("w_b");
    // w_a has taken 6 of the 10, and 6 more for w_b would make 12.
    ASSERT_FALSE(b.ok());
    EXPECT_EQ(b.error().text(), "a.bfl: /entries/1: \"w_b\" would take the controls of the classes created from this library list past 10");
    // What is kept stays usable, and is the same result again.
    EXPECT_EQ(resolver.sharedWindow("W_A").value(), a.value());
    // Still w_a's six: the refused w_b has left nothing behind in the count.
    EXPECT_EQ(resolver.keptControls(), 6u);
}
