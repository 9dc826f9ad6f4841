#include "questions/catalog.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "questions/picture_library.h"

namespace zanfolino::server {

Catalog::Catalog(const std::filesystem::path& file, const PictureLibrary& pictures) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("cannot read catalog " + file.string());
    }
    const auto doc = nlohmann::json::parse(in);
    for (const auto& s : doc.at("sponsors")) {
        Sponsor sponsor{s.at("photo_id").get<std::string>(), s.at("name").get<std::string>()};
        if (!pictures.ids("sponsors").count(sponsor.photoId)) {
            throw std::runtime_error("sponsor logo missing: " + sponsor.photoId);
        }
        if (this->sponsor(sponsor.photoId)) {
            throw std::runtime_error("sponsor listed twice: " + sponsor.photoId);
        }
        sponsors_.push_back(std::move(sponsor));
    }
    std::set<std::int64_t> seen;
    for (const auto& c : doc.at("categories")) {
        Category category{c.at("id").get<std::int64_t>(), c.at("name").get<std::string>(),
                          c.at("photo_id").get<std::string>(),
                          c.at("sponsorphoto_id").get<std::string>()};
        if (!seen.insert(category.id).second) {
            throw std::runtime_error("category listed twice: " + std::to_string(category.id));
        }
        if (!pictures.ids("categories").count(category.photoId)) {
            throw std::runtime_error("category photo missing: " + category.photoId);
        }
        if (!sponsor(category.sponsorPhotoId)) {
            throw std::runtime_error("category sponsor unknown: " + category.sponsorPhotoId);
        }
        categories_.push_back(std::move(category));
    }
}

const Sponsor* Catalog::sponsor(const std::string& photoId) const {
    for (const auto& s : sponsors_) {
        if (s.photoId == photoId) {
            return &s;
        }
    }
    return nullptr;
}

}  // namespace zanfolino::server
