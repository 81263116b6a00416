/*
 * Reads choice fields and nested records for the field tables, logging values of the wrong form.
 */
#include "platform/core/FieldTable.h"

namespace engine {

bool ReadChoice(Fields& f, const char* key, const std::vector<const char*>& names, int& index) {
    std::string s;
    if (!f.get(key, s)) return false;
    // Matching is exact: with Off and On, "On" gives 1 and "on" is an error. On failure index
    // keeps its value.
    for (size_t i = 0; i < names.size(); ++i)
        if (s == names[i]) {
            index = static_cast<int>(i);
            return true;
        }
    std::string list;
    for (const char* n : names) list += std::string(list.empty() ? "" : ", ") + n;
    Log::Error(f.what() + ": field '" + key + "' is '" + s + "', expected one of " + list);
    return false;
}

bool ReadRecord(Fields& f, const char* key, const std::function<void(Fields&)>& read) {
    const Json* j = f.raw(key);
    if (!j) return false;
    if (!j->is_object()) {
        Log::Error(f.what() + ": field '" + key + "' must be an object");
        return false;
    }
    Fields g(*j, f.what() + "." + key);
    read(g);
    // Comes after read, so that only keys it did not take are reported.
    g.Finish();
    return true;
}

}  // namespace engine
