/*
 * Turns the XML language file into per-language maps of text and answers lookups by language code
 * and entry name. Load reads the bytes and hands them to Parse, which builds the whole document or
 * returns an error. Shared keeps one document for the process in a static slot, filled on first
 * use or by SetShared, and remembers a failed load too.
 */
#include "frontend/LanguageDocument.h"

#include <pugixml.hpp>

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

namespace zelto {
namespace {

// Rebuilds the inner markup by walking the children in order and calling itself for nested
// elements. An element without content comes out as an opening and a closing tag, not in the short
// form.
void AppendMarkup(const pugi::xml_node& node, std::string& out) {
    for (pugi::xml_node ch : node.children()) {
        switch (ch.type()) {
            case pugi::node_pcdata:
            case pugi::node_cdata: out += ch.value(); break;
            case pugi::node_element:
                // Tags go through as written, so <b>…</b> reaches the label's rich text.
                out += '<';
                out += ch.name();
                for (pugi::xml_attribute a : ch.attributes()) {
                    out += ' ';
                    out += a.name();
                    out += "=\"";
                    out += a.value();
                    out += '"';
                }
                out += '>';
                AppendMarkup(ch, out);
                out += "</";
                out += ch.name();
                out += '>';
                break;
            default: break;  // comments, processing instructions
        }
    }
}

// Text of blanks only becomes empty. Otherwise both searches find something: in "  ab " they give
// 2 and 3, so 2 characters are kept.
std::string Trim(std::string s) {
    const char* ws = " \t\r\n";
    size_t a = s.find_first_not_of(ws);
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(ws);
    return s.substr(a, b - a + 1);
}

struct SharedSlot {
    // Tells "not tried yet" from "tried and got nothing", which a null doc alone could not.
    bool loaded = false;
    std::shared_ptr<const LanguageDocument> doc;
};
SharedSlot& Slot() {
    static SharedSlot s;
    return s;
}

}  // namespace

std::optional<LanguageDocument> LanguageDocument::Parse(std::string_view xml, std::string& error) {
    pugi::xml_document doc;
    // Spaces between tags inside an entry are part of the text.
    pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!r) {
        error = std::string(r.description()) + " at byte " + std::to_string(r.offset);
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "language") {
        error = std::string("root element is <") + root.name() + ">, not <language>";
        return std::nullopt;
    }
    LanguageDocument out;
    for (pugi::xml_node lang : root.children()) {
        if (lang.type() != pugi::node_element) continue;
        // The first element of a code wins. A repeated one is skipped whole, so its entries do not
        // reach keys either.
        if (out.IndexOf(lang.name()) >= 0) {
            engine::Log::Warning(std::string("language document: second <") + lang.name() + "> ignored");
            continue;
        }
        Language l{lang.name(), {}};
        for (pugi::xml_node entry : lang.children()) {
            // Whitespace between entries also arrives as nodes, because the parse keeps it; only
            // elements are entries.
            if (entry.type() != pugi::node_element) continue;
            std::string markup;
            AppendMarkup(entry, markup);
            // emplace leaves an existing entry alone, so the first of two entries with the same
            // name counts.
            l.entries.emplace(entry.name(), Trim(std::move(markup)));
            out.keys.insert(entry.name());
        }
        out.languages.push_back(std::move(l));
    }
    return out;
}

std::optional<LanguageDocument> LanguageDocument::Load(const std::string& path, std::string& error) {
    // Binary mode leaves the bytes unconverted, so the offset in a Parse error fits the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), error);
}

int LanguageDocument::IndexOf(std::string_view code) const {
    for (size_t i = 0; i < languages.size(); ++i)
        if (languages[i].code == code) return static_cast<int>(i);
    return -1;
}

// The pointer leads into languages, so it holds only while the document lives and that vector is
// unchanged.
const LanguageDocument::Language* LanguageDocument::Find(std::string_view code) const {
    int i = IndexOf(code);
    return i < 0 ? nullptr : &languages[static_cast<size_t>(i)];
}

// Null means an unknown language or a missing entry; an entry that is present but empty gives a
// pointer to an empty string.
const std::string* LanguageDocument::Entry(std::string_view code, std::string_view key) const {
    const Language* l = Find(code);
    if (!l) return nullptr;
    auto it = l->entries.find(key);
    return it == l->entries.end() ? nullptr : &it->second;
}

std::vector<std::string> LanguageDocument::Codes() const {
    std::vector<std::string> out;
    for (auto& l : languages) out.push_back(l.code);
    return out;
}

std::shared_ptr<const LanguageDocument> LanguageDocument::Shared() {
    auto& s = Slot();
    if (!s.loaded) {
        // Set before loading, so a refused file is read and logged once, not at every lookup.
        s.loaded = true;
        std::string error;
        std::string path = engine::SceneLoader::ContentPath("lang/language.xml");
        if (auto d = Load(path, error)) s.doc = std::make_shared<const LanguageDocument>(std::move(*d));
        else engine::Log::Error("language document refused (" + error + "); texts stay in English");
    }
    return s.doc;
}

void LanguageDocument::SetShared(std::shared_ptr<const LanguageDocument> doc) {
    // Marks the slot as loaded for a null document too, so Shared then returns null instead of
    // reading the file.
    Slot().loaded = true;
    Slot().doc = std::move(doc);
}

// Code still holding the old shared pointer keeps its document; only the slot is emptied.
void LanguageDocument::ResetShared() { Slot() = {}; }

}  // namespace zelto
