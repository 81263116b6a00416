#pragma once
// Lays out one course: a start platform with its start point and start box, a chain of segments
// (platforms across gaps, corners, jump pads, moving platforms, teleporters, traps, surf ramps,
// hurdles, stairs, slopes, countdown walls, hop lanes, tutorial checkpoints) and a finish with the
// level end; then the out-of-bounds floor and the decoration. Every walkable piece is a score box.
// The route hints of the reference bot are collected on the way.
#include <string>
#include <vector>

#include "Rng.h"
#include "SceneOut.h"
#include "Theme.h"

namespace levelgen {

// The movement feel the layout is checked against (a map's LevelFizik values).
struct Tuning {
    double gravity = 9.8;
    double jumpSpeed = 4.5;  // JumpForce 45 on the player's mass of 10
    double runSpeed = 7.92;  // 0.99 x YerdeMaxHiz
    // Apex of a standing jump above the take-off height.
    double Apex() const { return jumpSpeed * jumpSpeed / (2 * gravity); }
    // Horizontal distance of a jump at run speed that lands `dy` higher (negative: lower); < 0 when
    // that height cannot be reached.
    double Reach(double dy, double speed = -1) const;
    // The widest gap the course may ask for at that height difference (a margin for the take-off
    // delay and for landing with the whole body).
    double GapMax(double dy) const { return Reach(dy) - 2.2; }
};

struct CourseOptions {
    std::string prefix;       // unique prefix of every object name of this course
    std::string routeMap;     // the map name written with the route ("" for one-map scenes)
    bool boxesTag = false;    // tag the score-box container "kutular" (the Casual scene)
    double floorDepth = 14;   // out-of-bounds floor this far below the lowest platform
    bool floor = true;
    bool decor = true;
    double decorScale = 1.0;  // share of the scenery (scenes of many maps keep theirs light)
    bool finish = true;       // a level end at the end
    double startWidth = 7;
    bool finishCheckpoint = false;  // the tutorial: the level end is also the finish checkpoint (-1)
};

struct CourseResult {
    std::string startPoint;   // the start point object's name
    std::string finishName;   // the level end's name ("" without one)
    std::vector<std::string> traps, triggers;     // in trap-number order
    std::vector<std::string> sectionStarts;       // tutorial: start point of each section
    std::vector<std::string> portalSpots;         // free places for a portal (object names of markers)
    std::vector<RoutePoint> route;
    V3 startPos;
    double startYaw = 0;
    double routeLength = 0;   // metres along the route
    double waits = 0;         // seconds the route stands still (countdown walls, checkpoints)
    double minTop = 1e9, maxTop = -1e9;
    V3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    int scoreBoxes = 0;
};

class Course {
public:
    Course(SceneDoc& doc, const Theme& theme, Rng& rng, Tuning tuning, CourseOptions opt);

    void Start(V3 at, double yaw);
    // One segment of the definition, or an "auto" block that expands into several; `where` names
    // it in errors.
    void Add(const J& seg, const std::string& where);
    // Closes the course: finish, floor, decoration. The objects go into `out` (the map's root
    // objects: the score-box container first).
    CourseResult Finish(std::vector<J>& out);

    const V3& End() const { return p_; }
    double Yaw() const { return yaw_; }

private:
    struct Box {
        V3 center;
        V3 size;
        double yaw;
    };
    std::string N(const std::string& what);  // a fresh unique name
    J& Platform(const std::string& kind, V3 start, double len, double width, double yaw, double mult,
                const std::string& color, const std::string& tag = "");
    void Point(V3 top, const std::string& flags = "");
    void Track(V3 c, V3 size);
    // Throws when the gap cannot be jumped at that rise, or when a platform of `len` (>= 0) leaves
    // no room to land and run up to its far end (`endRoom`: what the end holds, a pad).
    void Check(double gap, double dy, const std::string& where, double len = -1, double endRoom = 0) const;
    double MinLen(double gap, double dy, double endRoom = 0) const;
    std::string Color();

    void Plat(const J& s, const std::string& where);
    void Corner(const J& s, const std::string& where);
    void Pad(const J& s, const std::string& where);
    void Mover(const J& s, const std::string& where);
    void Tele(const J& s, const std::string& where);
    void Trap(const J& s, const std::string& where);
    void Surf(const J& s, const std::string& where);
    void Hurdle(const J& s, const std::string& where);
    void Stairs(const J& s, const std::string& where);
    void Slope(const J& s, const std::string& where);
    void Wall(const J& s, const std::string& where);
    void Hop(const J& s, const std::string& where);
    void Checkpoint(const J& s, const std::string& where);
    void Portal(const J& s, const std::string& where);
    void Auto(const J& s, const std::string& where);
    void FinishLine();
    void Floor(std::vector<J>& out);
    void Decorate(std::vector<J>& out);

    SceneDoc& doc_;
    const Theme& th_;
    Rng& rng_;
    Tuning tu_;
    CourseOptions opt_;
    CourseResult res_;
    std::vector<J> boxes_, props_;
    std::vector<Box> walk_;  // every walkable box (for supports and keeping decoration away)
    V3 p_;                   // end of the walkable path so far (top centre of the far edge)
    double yaw_ = 0, width_ = 6;
    int colorIdx_ = 0, serial_ = 0;
    bool started_ = false;
    double slack_ = 0;  // a moving platform along the path widens the next gap by its amplitude
};

}  // namespace levelgen
