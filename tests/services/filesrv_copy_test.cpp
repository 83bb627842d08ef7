// Copying onto a file that is already there: the two-argument copy replaces it, the append form adds to it.
#include <filesystem>
#include <map>

#include "services/f_setfilesrv.h"
#include "tests/services/services_fixture.h"

namespace vr::test {
namespace {

using String = n_cst_filesrv::String;

class FileCopyTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        f_setfilesrv(srv, true);
    }
    // Every file under drive c with its bytes, to see that a copy touched nothing but its target.
    std::map<std::string, std::string> driveContents() const
    {
        std::map<std::string, std::string> files;
        for (auto& e : std::filesystem::recursive_directory_iterator(path("c")))
            if (e.is_regular_file())
                files[std::filesystem::relative(e.path(), path("c")).generic_string()] =
                    read("c/" + std::filesystem::relative(e.path(), path("c")).generic_string());
        return files;
    }
    Ref<n_cst_filesrv> srv;
};

TEST_F(FileCopyTest, TwoArgumentCopyReplacesAnExistingTarget)
{
    // The target is longer than the source, so that writing over it without cutting it short shows as well
    // as appending; the source spans two read pieces and holds a zero byte and line ends.
    std::string source(40000, 'x');
    source[0] = '\0';
    source.replace(100, 2, "\r\n");
    source.back() = 'z';
    const std::string target(50000, 'o');
    write("c/src.bin", source);
    write("c/dst.bin", target);
    write("c/other.txt", "untouched");

    EXPECT_EQ(srv->of_filecopy(String("c:\\src.bin"), String("c:\\dst.bin")), 1);

    auto files = driveContents();
    EXPECT_EQ(files.size(), 3u);
    EXPECT_TRUE(files["dst.bin"] == source) << "target holds " << files["dst.bin"].size() << " bytes, source "
                                            << source.size();
    EXPECT_TRUE(files["src.bin"] == source);
    EXPECT_EQ(files["other.txt"], "untouched");
}

TEST_F(FileCopyTest, AppendFormAddsToAnExistingTarget)
{
    write("c/src.txt", "new");
    write("c/dst.txt", "old\r\n");
    EXPECT_EQ(srv->of_filecopy(String("c:\\src.txt"), String("c:\\dst.txt"), true), 1);
    EXPECT_EQ(read("c/dst.txt"), "old\r\nnew");
    EXPECT_EQ(srv->of_filecopy(String("c:\\src.txt"), String("c:\\dst.txt"), false), 1);
    EXPECT_EQ(read("c/dst.txt"), "new");
    EXPECT_EQ(read("c/src.txt"), "new");
}

}  // namespace
}  // namespace vr::test
