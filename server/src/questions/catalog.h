#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zanfolino::server {

class PictureLibrary;

struct Sponsor {
    std::string photoId;  // the sponsor logo's id in the picture library
    std::string name;
};

struct Category {
    std::int64_t id = 0;
    std::string name;
    std::string photoId;  // the category photo's id
    std::string sponsorPhotoId;
};

// The question categories and their sponsors (content/catalog.json). Questions join them later.
class Catalog {
public:
    // Throws std::runtime_error when the file is broken, an id repeats, or a category names a
    // sponsor or picture that does not exist.
    Catalog(const std::filesystem::path& file, const PictureLibrary& pictures);

    const std::vector<Category>& categories() const { return categories_; }
    const std::vector<Sponsor>& sponsors() const { return sponsors_; }
    const Sponsor* sponsor(const std::string& photoId) const;

private:
    std::vector<Category> categories_;
    std::vector<Sponsor> sponsors_;
};

}  // namespace zanfolino::server
