/*
 * Builds the JSON objects of a scene and writes the document as text. Obj turns an ObjSpec into an
 * ordered object, AddComponent and AddChild extend it, and Write prints the finished SceneDoc.
 * Rounding happens as values enter the JSON and keys keep the order they were inserted in, so
 * equal input gives equal text. Brackets and line breaks of the outer levels are printed by hand,
 * while Dump writes each value.
 */
#include "SceneOut.h"

#include <sstream>
#include <stdexcept>

namespace levelgen {

J Vec(const V3& v) { return J::array({Round(v.x), Round(v.y), Round(v.z)}); }

J Rot(const Quat& q) {
    // One sign for every quaternion (w >= 0), so the same rotation is always written the same way.
    const double s = q.w < 0 ? -1.0 : 1.0;
    // Negating all four numbers leaves the rotation unchanged, which is why the sign can be chosen
    // freely.
    return J::array({Round(q.x * s, 1e5), Round(q.y * s, 1e5), Round(q.z * s, 1e5), Round(q.w * s, 1e5)});
}

// The order of the assignments is the order of the keys in the file, so moving one changes every
// written object that has that key.
J Obj(const ObjSpec& s) {
    J o = J::object();
    o["name"] = s.name;
    if (!s.tag.empty()) o["tag"] = s.tag;
    if (!s.active) o["active"] = false;
    o["position"] = Vec(s.pos);
    // An explicit quaternion wins over the yaw and is written as four numbers, a yaw as three
    // angles. A yaw of 0.004 rounds to 0 and writes nothing.
    if (s.hasRot) o["rotation"] = Rot(s.rot);
    else if (Round(s.yaw, 100) != 0.0) o["rotation"] = J::array({0, Round(s.yaw, 100), 0});
    // A volume is not drawn: its size goes into the collider below, and shape, colour and emission
    // are dropped even if given.
    if (!s.shape.empty() && s.collider != "volume") {
        o["shape"] = s.shape;
        o["size"] = Vec(s.size);
        if (!s.color.empty()) o["color"] = s.color;
        if (s.emission > 0) o["emission"] = Round(s.emission, 100);
    }
    if (s.collider == "solid") o["collider"] = true;
    else if (s.collider == "trigger") o["collider"] = "trigger";
    else if (s.collider == "volume") o["collider"] = J{{"shape", "box"}, {"trigger", true}, {"size", Vec(s.size)}};
    else if (!s.collider.empty()) throw std::runtime_error("object '" + s.name + "': collider '" + s.collider + "'");
    // Friction 0 is a real value and is written; it needs a collider to apply to.
    if (!s.collider.empty() && s.friction >= 0) o["friction"] = Round(s.friction, 100);
    return o;
}

void AddComponent(J& obj, J component) {
    if (!obj.contains("components")) obj["components"] = J::array();
    obj["components"].push_back(std::move(component));
}

void AddChild(J& obj, J child) {
    if (!obj.contains("children")) obj["children"] = J::array();
    obj["children"].push_back(std::move(child));
}

// Maps of one scene share this set, hence their name prefixes. The returned reference stays valid
// as more names are added, since a std::set does not move its elements.
const std::string& SceneDoc::Name(const std::string& n) {
    auto [it, fresh] = names.insert(n);
    if (!fresh) throw std::runtime_error("object name '" + n + "' is used twice");
    return *it;
}

namespace {

// One line, with UTF-8 left unescaped; strict makes invalid UTF-8 throw.
std::string Dump(const J& j) { return j.dump(-1, ' ', false, J::error_handler_t::strict); }

void WriteObject(std::ostringstream& out, const J& o, int indent, bool last) {
    const std::string pad(static_cast<size_t>(indent), ' ');
    if (!o.contains("children")) {
        out << pad << Dump(o) << (last ? "\n" : ",\n");
        return;
    }
    // The children are taken out of a copy and printed last, wherever the key stood in the object.
    J head = o;
    head.erase("children");
    std::string h = Dump(head);
    // Leaves the object open, so {"name":"A"} can go on with the children. The comma that follows
    // relies on at least one key being left, such as the name.
    h.pop_back();  // the closing brace
    out << pad << h << ", \"children\": [\n";
    const J& kids = o["children"];
    for (size_t k = 0; k < kids.size(); ++k) WriteObject(out, kids[k], indent + 2, k + 1 == kids.size());
    out << pad << "]}" << (last ? "\n" : ",\n");
}

}  // namespace

std::string Write(const SceneDoc& doc) {
    std::ostringstream out;
    out << "{\n";
    out << "  \"description\": " << Dump(J(doc.description)) << ",\n";
    out << "  \"meta\": " << Dump(doc.meta) << ",\n";
    out << "  \"environment\": " << Dump(doc.environment) << ",\n";
    out << "  \"route\": [\n";
    for (size_t r = 0; r < doc.routes.size(); ++r) {
        const RouteOut& ro = doc.routes[r];
        out << "    {\"map\": " << Dump(J(ro.map)) << ", \"points\": [\n";
        for (size_t k = 0; k < ro.points.size(); ++k) {
            J p = Vec(ro.points[k].p);
            // The flags become a fourth element, as in [1.0,2.0,3.0,"jump"]; a plain point has
            // three.
            if (!ro.points[k].flags.empty()) p.push_back(ro.points[k].flags);
            out << "      " << Dump(p) << (k + 1 == ro.points.size() ? "\n" : ",\n");
        }
        out << "    ]}" << (r + 1 == doc.routes.size() ? "\n" : ",\n");
    }
    out << "  ],\n";
    out << "  \"objects\": [\n";
    for (size_t k = 0; k < doc.objects.size(); ++k) WriteObject(out, doc.objects[k], 4, k + 1 == doc.objects.size());
    out << "  ]\n";
    out << "}\n";
    return out.str();
}

}  // namespace levelgen
