// Path assembly and parsing, the interface class's stubs and the file service factory.
#include <tuple>

#include "runtime/core/class_registry.h"

#include "services/f_setfilesrv.h"
#include "services/n_cst_filesrvwin16.h"
#include "services/n_cst_filesrvwin32.h"
#include "services/service_factory.h"
#include "tests/services/services_fixture.h"

namespace vr::test {
namespace {

using String = n_cst_filesrv::String;
using FileServiceTest = ServicesTest;

// The factory answers 1 when it made or destroyed a service, 0 when the reference was already in
// the requested state, and -1 for a null switch, which leaves an existing service alone.
TEST_F(FileServiceTest, FactoryAnswersAndChoosesTheVariant)
{
    Ref<n_cst_filesrv> srv;
    EXPECT_EQ(f_setfilesrv(srv, null), -1);
    EXPECT_EQ(f_setfilesrv(srv, false), 0);
    EXPECT_EQ(f_setfilesrv(srv, true), 1);
    EXPECT_TRUE(srv.as<n_cst_filesrvwin32>().isValid());
    EXPECT_EQ(srv->of_getseparator(), "\\");
    Ref<n_cst_filesrv> same = srv;
    EXPECT_EQ(f_setfilesrv(srv, true), 0);
    EXPECT_TRUE(srv.sameAs(same));
    EXPECT_EQ(f_setfilesrv(srv, null), -1);
    EXPECT_TRUE(srv.isValid());
    EXPECT_EQ(f_setfilesrv(srv, false), 1);
    // Switching off destroys the object instead of just dropping one reference, so every other
    // reference to it turns invalid too.
    EXPECT_FALSE(same.isValid());
    EXPECT_EQ(f_setfilesrv(srv, false), 0);

    setWin16(true);
    EXPECT_EQ(f_setfilesrv(srv, true), 1);
    EXPECT_TRUE(srv.as<n_cst_filesrvwin16>().isValid());
    // The old service has to go before the flag changes: with one in place, switching on answers 0
    // and keeps the existing variant.
    f_setfilesrv(srv, false);
    // An unknown platform flag leads to the 32-bit variant.
    setWin16(null);
    EXPECT_EQ(f_setfilesrv(srv, true), 1);
    EXPECT_TRUE(srv.as<n_cst_filesrvwin32>().isValid());
}

// An application's extension registered to stand in for the variant is what the factory makes.
class app_filesrvwin32 : public n_cst_filesrvwin32 {
    VR_CLASS(app_filesrvwin32, n_cst_filesrvwin32)
};

TEST_F(FileServiceTest, FactoryMakesTheApplicationsExtension)
{
    // The override works by class name, so the factory needs no knowledge of the extension.
    ASSERT_TRUE(ClassRegistry::instance().setOverride("n_cst_filesrvwin32", "app_filesrvwin32"));
    Ref<n_cst_filesrv> srv;
    EXPECT_EQ(f_setfilesrv(srv, true), 1);
    EXPECT_TRUE(srv.as<app_filesrvwin32>().isValid());
    EXPECT_EQ(srv->of_getseparator(), "\\");
    // The registry is a shared instance that outlives the test; an override left in it would reach
    // later tests that ask for the 32-bit variant.
    ClassRegistry::instance().clearOverride("n_cst_filesrvwin32");
}

// The factory needs the global manager to choose a variant. Without one it raises error 502
// instead of returning -1, and the caller's reference stays empty.
TEST_F(FileServiceTest, FactoryWithoutApplicationManagerIsARunTimeError)
{
    globals().gnv_app = nullptr;
    Ref<n_cst_filesrv> srv;
    try {
        f_setfilesrv(srv, true);
        FAIL() << "no run-time error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 502);
    }
    EXPECT_FALSE(srv.isValid());
}

TEST_F(FileServiceTest, FlagFromTheManagersEnvironmentObject)
{
    auto env = create<Environment>();
    env->Win16 = true;
    // The lambda holds its own reference to the environment, and the factory reads the Win16 flag
    // through it.
    service_factory::setEnvironmentSource([env] { return env; });
    Ref<n_cst_filesrv> srv;
    EXPECT_EQ(f_setfilesrv(srv, true), 1);
    EXPECT_TRUE(srv.as<n_cst_filesrvwin16>().isValid());
    f_setfilesrv(srv, false);
    // A source that yields no environment object is an error, unlike having no source at all,
    // which below gives the 32-bit variant.
    service_factory::setEnvironmentSource([] { return Ref<Environment>(); });
    EXPECT_THROW(f_setfilesrv(srv, true), RuntimeError);
    service_factory::setEnvironmentSource(nullptr);
    // The answer 1 also shows that the failed call left no half-made service in the reference.
    EXPECT_EQ(f_setfilesrv(srv, true), 1);
    EXPECT_TRUE(srv.as<n_cst_filesrvwin32>().isValid());
}

// The base class can be created on its own, but these operations answer with their failure values:
// an empty string, -1 or false. An output argument, like the date here, keeps what the caller put
// in it.
TEST_F(FileServiceTest, InterfaceClassAnswersItsStubs)
{
    auto srv = create<n_cst_filesrv>();
    EXPECT_EQ(srv->of_getseparator(), "");
    EXPECT_EQ(srv->of_createdirectory(String("c:\\x")), -1);
    EXPECT_EQ(srv->of_getcurrentdirectory(), "");
    EXPECT_FALSE(srv->of_directoryexists(String("c:\\")));
    EXPECT_EQ(srv->of_getfilesize(String("c:\\x")), -1.0);
    EXPECT_EQ(srv->of_setfilehidden(String("c:\\x"), true), -1);
    Date d = *Date::fromYmd(2001, 2, 3);
    EXPECT_EQ(srv->of_getcreationdate(String("c:\\x"), d), -1);
    EXPECT_EQ(d, *Date::fromYmd(2001, 2, 3));
    Array<n_cst_dirattrib> list;
    EXPECT_EQ(srv->of_dirlist(String("*.*"), 0, list), -1);
}

TEST_F(FileServiceTest, AssemblePath)
{
    Ref<n_cst_filesrv> srv;
    f_setfilesrv(srv, true);
    struct Case {
        String drive, dir, file, ext, expected;
    };
    // Parts are trimmed, and a separator is added after the folder if it lacks one. No separator
    // goes between a bare drive and a folder, so "C:" and "d" give "C:d\\f", but with an empty
    // folder "C:" and "file" give "C:\\file.txt". A blank or null extension drops the dot; a null
    // in another part makes the whole result null.
    const Case cases[] = {
        {"C:", "", "file", "txt", "C:\\file.txt"},
        {"C:\\", "dir\\", "file", "txt", "C:\\dir\\file.txt"},
        {" C:\\ ", " dir ", " file ", " txt ", "C:\\dir\\file.txt"},
        {"", "", "file", "txt", "\\file.txt"},
        {"C:", "d", "f", "   ", "C:d\\f"},
        {"C:", "d", "f", null, "C:d\\f"},
        {null, "d", "f", "x", null},
        {"C:", null, "f", "x", null},
        {"C:", "d", null, "x", null},
    };
    for (const auto& c : cases) {
        String got = srv->of_assemblepath(c.drive, c.dir, c.file, c.ext);
        // identical is used so that a null result can be matched against an expected null.
        EXPECT_TRUE(identical(got, c.expected)) << c.drive.value() << "|" << c.dir.value() << "|" << got.value();
    }
    EXPECT_TRUE(identical(srv->of_assemblepath(String("C:\\"), String("dir"), String("a.b")), String("C:\\dir\\a.b")));
}

TEST_F(FileServiceTest, ParsePath)
{
    Ref<n_cst_filesrv> srv;
    f_setfilesrv(srv, true);
    struct Case {
        std::string path, drive, dir, file, ext;
    };
    // The drive keeps its backslash and the folder its trailing one. The extension starts after
    // the last dot, so archive.tar.gz splits into archive.tar and gz. A share path has no drive
    // and goes wholly into the folder. Blanks are kept, as the last row shows.
    const Case cases[] = {
        {"C:\\dir\\sub\\file.txt", "C:\\", "dir\\sub\\", "file", "txt"},
        {"C:file.txt", "C:", "", "file", "txt"},
        {"\\\\server\\share\\f.doc", "", "\\\\server\\share\\", "f", "doc"},
        {"archive.tar.gz", "", "", "archive.tar", "gz"},
        {"name.", "", "", "name", ""},
        {".profile", "", "", "", "profile"},
        {"C:\\dir\\", "C:\\", "dir\\", "", ""},
        {" C:\\a.txt ", " C:\\", "", "a", "txt "},
    };
    for (const auto& c : cases) {
        // The extension starts out as "x", so the rows expecting an empty one prove that it was
        // overwritten.
        String drive, dir, file, ext = std::string("x");
        ASSERT_EQ(srv->of_parsepath(String(c.path), drive, dir, file, ext), 1) << c.path;
        EXPECT_EQ(std::tie(*drive, *dir, *file, *ext), std::tie(c.drive, c.dir, c.file, c.ext)) << c.path;
    }
    String drive, dir, file;
    // Without an argument for the extension, the file name comes back whole.
    EXPECT_EQ(srv->of_parsepath(String("C:\\dir\\file.txt"), drive, dir, file), 1);
    EXPECT_EQ(*file, "file.txt");

    // An empty, blank or null path is refused, and all four outputs keep their earlier values.
    for (String bad : {String(""), String("   "), String(null)}) {
        String d = std::string("keep"), p = d, f = d, e = d;
        EXPECT_EQ(srv->of_parsepath(bad, d, p, f, e), -1);
        EXPECT_EQ(*d + *p + *f + *e, "keepkeepkeepkeep");
    }
}

}  // namespace
}  // namespace vr::test

// This stands outside the namespaces, so the class is named in full; the unnamed namespace it
// lives in is still reachable through vr::test within the same source file.
VR_DEFINE(vr::test::app_filesrvwin32)
