#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "questions/catalog.h"
#include "questions/picture_library.h"
#include "service.h"

namespace zanfolino::server {
namespace {

bool isPng(const std::string& b) {
    return b.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}
bool isJpeg(const std::string& b) {
    return b.rfind("\xFF\xD8\xFF", 0) == 0;
}

TEST(ShippedContent, HasEveryKindOfPictureAndAConsistentCatalog) {
    const auto dir = defaultContentDir();
    const PictureLibrary pictures(dir / "pictures");
    EXPECT_GE(pictures.ids("avatars").size(), 24u);
    EXPECT_GE(pictures.ids("sponsors").size(), 8u);
    EXPECT_EQ(pictures.ids("corporate").size(), 3u);
    const Catalog catalog(dir / "catalog.json", pictures);  // throws when inconsistent
    EXPECT_GE(catalog.categories().size(), 12u);
    EXPECT_GE(catalog.sponsors().size(), 8u);

    std::set<std::string> positions;
    for (const auto& b : pictures.banners()) {
        positions.insert(b.position);
    }
    EXPECT_EQ(positions, (std::set<std::string>{"mainmenu", "gamefinish"}));

    int png = 0;
    int jpeg = 0;
    for (const auto& [path, file] : pictures.files()) {
        const bool pngFile = path.size() > 4 && path.substr(path.size() - 4) == ".png";
        EXPECT_TRUE(pngFile ? isPng(file.bytes) : isJpeg(file.bytes)) << path;
        EXPECT_LT(file.bytes.size(), 32u * 1024) << path << " is not small";
        (pngFile ? png : jpeg) += 1;
    }
    EXPECT_GT(png, 0);
    EXPECT_GT(jpeg, 0);
}

TEST(ShippedContent, ImageListNamesEveryPictureOnce) {
    const PictureLibrary pictures(defaultContentDir() / "pictures");
    const auto list = nlohmann::json::parse(pictures.listJson());
    std::size_t entries = 0;
    for (const char* key :
         {"avatars", "sponsor-logos", "categories", "corporate-logos", "sponsor-banners"}) {
        ASSERT_TRUE(list.contains(key)) << key;
        for (const auto& e : list[key]) {
            EXPECT_NE(pictures.find(e["path"]), nullptr) << e.dump();
            ++entries;
        }
    }
    EXPECT_EQ(entries, pictures.files().size());
    EXPECT_EQ(list["avatars"][0]["path"], "pictures/avatars/1.png");
    EXPECT_EQ(list["avatars"][1]["path"], "pictures/avatars/2.png");  // numeric order
    for (const auto& b : list["sponsor-banners"]) {
        EXPECT_TRUE(b.contains("position") && b.contains("banner_id")) << b.dump();
    }
}

}  // namespace
}  // namespace zanfolino::server
