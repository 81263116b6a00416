#pragma once
// The language document: root <language>, one child per language named by its code, inside it one
// element per text, named like the text object, whose inner markup is the translated text.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

struct LanguageDocument {
    struct Language {
        std::string code;
        std::map<std::string, std::string, std::less<>> entries;  // object name -> markup
    };
    std::vector<Language> languages;          // document order: a language's index is its position
    std::set<std::string, std::less<>> keys;  // every entry name, of any language

    // nullopt, with `error` saying why, for text that is not XML or whose root is not <language>.
    static std::optional<LanguageDocument> Parse(std::string_view xml, std::string& error);
    static std::optional<LanguageDocument> Load(const std::string& path, std::string& error);

    int IndexOf(std::string_view code) const;  // -1 when absent
    const Language* Find(std::string_view code) const;
    bool HasKey(std::string_view key) const { return keys.find(key) != keys.end(); }
    const std::string* Entry(std::string_view code, std::string_view key) const;
    std::vector<std::string> Codes() const;

    // The document the game reads (content lang/language.xml unless replaced), loaded on first use;
    // null while it is missing or malformed.
    static std::shared_ptr<const LanguageDocument> Shared();
    static void SetShared(std::shared_ptr<const LanguageDocument> doc);
    static void ResetShared();  // the next Shared() reads the file again
};

}  // namespace zelto
