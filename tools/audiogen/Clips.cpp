// The recipes of the game's clips. Music loops are whole bars whose tails wrap into the start;
// noise beds are rendered a little longer and cross-faded over their start.
#include <algorithm>
#include <array>
#include <functional>
#include <map>

#include "Synth.h"

namespace audiogen {

namespace {

// --- Voices -------------------------------------------------------------------------------------

void Kick(Track& tr, double at, double gain) {
    tr.Render(at, 0.4, [gain](double t) {
        // The phase is the integral of a falling rate, 48 + 120 * exp(-t / 0.03), which starts at
        // 168 and settles at 48. Multiplying the current rate by t instead would bend the pitch
        // wrongly while it moves.
        double phase = 48.0 * t + 120.0 * 0.03 * (1.0 - std::exp(-t / 0.03));
        return gain * Sine(phase) * std::exp(-t / 0.16);
    });
}

void Snare(Track& tr, double at, double gain, uint32_t seed) {
    Noise n(seed);
    HighPass hp;
    // The noise source and the filter are copied into the lambda, so each hit has its own state
    // and does not disturb another.
    tr.Render(at, 0.3, [=](double t) mutable {
        double tone = 0.45 * Sine(185.0 * t) * std::exp(-t / 0.05);
        double rattle = hp.Run(n.White(), 1500.0) * std::exp(-t / 0.08);
        return gain * (tone + 0.8 * rattle);
    });
}

void Hat(Track& tr, double at, double gain, uint32_t seed) {
    Noise n(seed);
    HighPass hp1, hp2;
    tr.Render(at, 0.09, [=](double t) mutable {
        // Two high-passes in series cut the lows more steeply than one. By the end of the 0.09 s
        // render the decay has brought the level down to about 1.7 %, so the cut is hard to hear.
        return gain * hp2.Run(hp1.Run(n.White(), 6000.0), 6000.0) * std::exp(-t / 0.022);
    });
}

void Bass(Track& tr, double at, double length, double midi, double gain) {
    LowPass a, b;
    const double f = Note(midi);
    // Renders 0.08 s past length, more than the 0.06 given to Swell as its last argument. Pad and
    // Lead keep a similar margin; keep it when changing either number.
    tr.Render(at, length + 0.08, [=](double t) mutable {
        // The cutoff drops from 1160 towards 260, which makes the start of the note brighter than
        // its body. The square in the next line runs an octave below the saw.
        double cutoff = 260.0 + 900.0 * std::exp(-t / 0.09);
        double v = 0.7 * Saw(f * t) + 0.3 * Square(f * t * 0.5);
        return gain * b.Run(a.Run(v, cutoff), cutoff) * Swell(t, length, 0.004, 0.06);
    });
}

void Pad(Track& tr, double at, double length, const std::vector<double>& chord, double gain) {
    LowPass a, b;
    tr.Render(at, length + 0.5, [=](double t) mutable {
        double v = 0;
        // Three saws per note, detuned by 8 cents either way; a MIDI step is 100 cents, hence the
        // division. The cents * 0.013 term shifts their phases by about a tenth of a cycle so that
        // they do not start in line.
        for (double m : chord)
            for (double cents : {-8.0, 0.0, 8.0}) v += Saw(Note(m + cents / 100.0) * t + cents * 0.013);
        // Keeps the level independent of the number of notes. The chord must not be empty, or this
        // is 0 / 0.
        v /= 3.0 * static_cast<double>(chord.size());
        return gain * b.Run(a.Run(v, 1100.0), 1100.0) * Swell(t, length, 0.35, 0.45);
    });
}

void PluckNote(Track& tr, double at, double midi, double gain, double decay = 0.14) {
    LowPass lp;
    const double f = Note(midi);
    tr.Render(at, decay * 6, [=](double t) mutable {
        double cutoff = 450.0 + 3200.0 * std::exp(-t / 0.07);
        // The saw is 0.3 % sharp of the square, so the two drift slowly against each other instead
        // of fusing.
        double v = 0.6 * Square(f * t) + 0.4 * Saw(f * t * 1.003);
        return gain * lp.Run(v, cutoff) * Pluck(t, 0.003, decay);
    });
}

void Lead(Track& tr, double at, double length, double midi, double gain) {
    LowPass lp;
    const double f = Note(midi);
    double phase = 0;
    tr.Render(at, length + 0.25, [=](double t) mutable {
        double vib = 1.0 + 0.006 * std::sin(2.0 * kPi * 5.5 * t) * std::min(1.0, t / 0.3);
        // Vibrato changes the frequency all the time, so the phase is summed step by step. This
        // needs one call per sample, in order. The vibrato is 0.6 %, about 10 cents, and fades in
        // over 0.3 s.
        phase += f * vib / kRate;
        double v = 0.7 * Triangle(phase) + 0.3 * Sine(2.0 * phase);
        return gain * lp.Run(v, 3000.0) * Swell(t, length, 0.02, 0.2);
    });
}

// A struck bell: inharmonic partials, the higher ones dying sooner.
void Bell(Track& tr, double at, double midi, double gain, double decay) {
    const double f = Note(midi);
    tr.Render(at, decay * 6, [=](double t) {
        static constexpr std::array<std::pair<double, double>, 5> partials = {
            {{1.0, 1.0}, {2.0, 0.45}, {2.76, 0.3}, {5.4, 0.14}, {8.93, 0.07}}};
        double v = 0;
        // A partial's time constant is 2 * decay / ratio: with decay 0.5 the fundamental has 1 s
        // and the 5.4 partial about 0.19 s.
        for (auto [ratio, amp] : partials) v += amp * Sine(f * ratio * t) * std::exp(-t * ratio / (decay * 2.0));
        return gain * v * Pluck(t, 0.002, decay * 3);
    });
}

// Clicks as a strip or wheel slows: cells pass at x(t) = cells * (1 - (1 - t/T)^power).
void SlowingClicks(Track& tr, double T, int cells, double power, double toneHz, double gain, uint32_t seed) {
    int last = 0;
    // Steps through time at the sample rate and clicks whenever the cell number rises. With 45
    // cells, power 3 and T = 4.4, cells 1 and 2 pass at about 0.033 and 0.066 s, but cells 43 and
    // 44 at about 2.84 and 3.16 s. t stays below T, so the base of the power does not go negative.
    for (long long i = 0; i < static_cast<long long>(T * kRate); ++i) {
        double t = static_cast<double>(i) / kRate;
        int cell = static_cast<int>(std::floor(cells * (1.0 - std::pow(1.0 - t / T, power))));
        // Cell 0 makes no click, and several cells passed within one sample make a single one.
        if (cell <= last) continue;
        last = cell;
        // Each cell has its own seed, so the clicks differ from one another yet come out the same
        // on every run.
        Noise n(seed + static_cast<uint32_t>(cell));
        BandPass bp;
        tr.Render(t, 0.05, [=](double u) mutable {
            return gain * (0.6 * Sine(toneHz * u) * std::exp(-u / 0.012) +
                           0.8 * bp.Run(n.White(), toneHz * 2.0, 2.5) * std::exp(-u / 0.006));
        });
    }
    // The whir of the motion, fading as it slows.
    Noise n(seed ^ 0x5bd1e995u);
    LowPass lp;
    tr.Render(0, T, [=](double t) mutable {
        // The derivative of x(t) without its constant factor: with power 3 the whir is down to a
        // quarter at half time.
        double speed = std::pow(1.0 - t / T, power - 1.0);
        return gain * 0.5 * lp.Run(n.White(), 320.0) * speed;
    });
}

// --- Music --------------------------------------------------------------------------------------

struct Song {
    double bpm;
    int bars;
    // Needs at least `bars` entries, as does roots, because the songs index both by bar. The
    // arpeggios use indices 0 to 2, so each chord needs three notes.
    std::vector<std::vector<double>> chords;  // one per bar (MIDI notes)
    std::vector<double> roots;                // bass root per bar
    double beat() const { return 60.0 / bpm; }
    // Assumes four beats to a bar: 4 bars at 120 bpm last 8 s, at 128 bpm 7.5 s.
    double seconds() const { return beat() * 4 * bars; }
};

std::vector<double> MenuSong() {
    Song s{120, 4, {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}}, {45, 41, 48, 43}};
    // The length is exactly the bars, without room for tails. The last pad starts at 6 s and
    // renders until 8.45 s, so 0.45 s of it belongs at the start of the loop.
    Track tr(s.seconds(), true);
    const double b = s.beat();
    const uint32_t seed = SeedOf("menusong");
    for (int bar = 0; bar < s.bars; ++bar) {
        const double t0 = bar * 4 * b;
        Pad(tr, t0, 4 * b - 0.05, s.chords[bar], 0.22);
        for (int e = 0; e < 8; ++e) {
            // The fourth and eighth eighth-notes jump up an octave.
            double m = s.roots[bar] + ((e % 4 == 3) ? 12 : 0);
            Bass(tr, t0 + e * b / 2, b / 2 - 0.03, m, 0.35);
        }
        static constexpr int arp[] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int k = 0; k < 16; ++k) {
            // The arpeggio sits an octave above the chord, and steps 10 and 14 go up one more: in
            // the first bar step 10 takes note 64 and plays 88.
            double m = s.chords[bar][static_cast<size_t>(arp[k % 8])] + 12 + (k >= 8 && k % 4 == 2 ? 12 : 0);
            PluckNote(tr, t0 + k * b / 4, m, 0.12);
        }
        Kick(tr, t0, 0.8);
        Kick(tr, t0 + 2 * b, 0.8);
        if (bar == 3) Kick(tr, t0 + 2.5 * b, 0.6);
        // The drum offsets run from 1 to 12, below the 16 seeds set aside per bar, so no two noise
        // hits in the song share a seed.
        Snare(tr, t0 + b, 0.45, seed + bar * 16 + 1);
        Snare(tr, t0 + 3 * b, 0.45, seed + bar * 16 + 3);
        for (int e = 0; e < 8; ++e) Hat(tr, t0 + e * b / 2, e % 2 ? 0.18 : 0.1, seed + bar * 16 + 5 + e);
    }
    // A short hook over the four bars: (beat, beats, note).
    static constexpr std::array<std::array<double, 3>, 12> hook = {{{0, 1, 76}, {1.5, 0.5, 72}, {2, 1, 74}, {3, 1, 72},
                                                                   {4, 2, 69}, {6.5, 1.5, 72}, {8, 1, 76}, {9, 1, 79},
                                                                   {10, 1, 76}, {11, 1, 74}, {12, 2, 74}, {14, 2, 71}}};
    // Each note stops 0.04 s short, which leaves a small gap before the next one.
    for (const auto& n : hook) Lead(tr, n[0] * b, n[1] * b - 0.04, n[2], 0.2);
    return tr.data();
}

std::vector<double> GameMusic() {
    Song s{128, 4, {{52, 55, 59}, {48, 52, 55}, {50, 54, 57}, {47, 50, 54}}, {40, 36, 38, 35}};
    Track tr(s.seconds(), true);
    const double b = s.beat();
    const uint32_t seed = SeedOf("gamemusic");
    for (int bar = 0; bar < s.bars; ++bar) {
        const double t0 = bar * 4 * b;
        Pad(tr, t0, 4 * b - 0.05, s.chords[bar], 0.12);
        for (int e = 0; e < 16; ++e) {
            // Sixteenths here, with the octave jump on steps 6 and 14; the first of each four is
            // louder and marks the beat.
            double m = s.roots[bar] + ((e % 8 == 6) ? 12 : 0);
            Bass(tr, t0 + e * b / 4, b / 4 - 0.02, m, e % 4 == 0 ? 0.4 : 0.28);
        }
        static constexpr int arp[] = {0, 2, 1, 2};
        // k counts sixteenths in twos and the start is moved by one more, so the plucks fall a
        // quarter and three quarters into each beat, where the hats also play, between the kicks.
        for (int k = 0; k < 16; k += 2)
            PluckNote(tr, t0 + k * b / 4 + b / 4, s.chords[bar][static_cast<size_t>(arp[(k / 2) % 4])] + 24, 0.08, 0.09);
        for (int q = 0; q < 4; ++q) Kick(tr, t0 + q * b, 0.85);
        Snare(tr, t0 + b, 0.4, seed + bar * 16 + 1);
        Snare(tr, t0 + 3 * b, 0.4, seed + bar * 16 + 3);
        for (int e = 0; e < 8; ++e) Hat(tr, t0 + e * b / 2 + b / 4, 0.16, seed + bar * 16 + 5 + e);
    }
    return tr.data();
}

// --- Effects and beds ---------------------------------------------------------------------------

std::vector<double> Movement() {
    // Two running steps per loop, the second a little different.
    Track tr(0.7, true);
    for (int step = 0; step < 2; ++step) {
        Noise n(SeedOf("movement") + static_cast<uint32_t>(step));
        BandPass bp;
        LowPass lp;
        const double g = step ? 0.85 : 1.0, centre = step ? 1650.0 : 1900.0;
        // The steps are 0.35 s apart in a 0.7 s loop, so the pace stays even across the seam. The
        // second ends at 0.655 s, inside the loop.
        tr.Render(0.005 + step * 0.35, 0.3, [=](double t) mutable {
            // A 1.5 ms ramp, because the noise would otherwise begin with a jump.
            const double attack = std::min(1.0, t / 0.0015);
            double thump = 0.8 * Sine(45.0 * t + 25.0 * 0.02 * (1.0 - std::exp(-t / 0.02))) * std::exp(-t / 0.045);
            // One noise value feeds both filters, so crunch and scrape are two colours of the same
            // sound; a second White() call would make them independent.
            double w = n.White();
            double crunch = 0.9 * bp.Run(w, centre, 0.9) * std::exp(-t / 0.028);
            double scrape = 0.35 * lp.Run(w, 700.0) * std::exp(-t / 0.07);
            return g * attack * (thump + crunch + scrape);
        });
    }
    return tr.data();
}

std::vector<double> Ambient() {
    // Wind: band-passed noise whose colour drifts with the loop, a low rumble and a faint whistle.
    const double L = 4.0, fade = 0.5;
    Track tr(L + fade, false);
    Noise n(SeedOf("ambient"));
    BandPass bp;
    LowPass rumble;
    tr.Render(0, L + fade, [&](double t) {
        // Every slow sine here and below completes whole cycles in L (1, 2 or 3), and 880 * 4 is
        // whole too. The modulation at L + x therefore equals that at x, and the extra half second
        // matches the start it is blended with. Keep the multiples whole when changing them.
        double centre = 420.0 + 230.0 * std::sin(2.0 * kPi * t / L) + 110.0 * std::sin(2.0 * kPi * 3.0 * t / L + 1.0);
        double gust = 0.75 + 0.25 * std::sin(2.0 * kPi * 2.0 * t / L + 0.4);
        double w = n.White();
        double whistle = 0.02 * Sine(880.0 * t + 3.0 * std::sin(2.0 * kPi * t / L)) *
                         (0.5 + 0.5 * std::sin(2.0 * kPi * 2.0 * t / L));
        return gust * (bp.Run(w, centre, 1.4) + 0.6 * rumble.Run(w, 140.0)) + whistle;
    });
    return SeamlessLoop(tr.data(), fade);
}

std::vector<double> CaseOpen() {
    Track tr(3.0, false);
    Noise n(SeedOf("caseopen"));
    BandPass bp;
    // A rising whoosh into the reveal at 0.6 s.
    tr.Render(0, 0.62, [&](double t) {
        // Rises by equal ratios, from 300 to 3000 with about 949 half way, while the level grows
        // with the square of time. The whoosh overlaps the hit at 0.6 s by 20 ms.
        double centre = 300.0 * std::pow(10.0, t / 0.62);
        return 0.5 * bp.Run(n.White(), centre, 2.0) * std::pow(t / 0.62, 2.0);
    });
    Kick(tr, 0.6, 0.9);
    for (double m : {72.0, 76.0, 79.0, 84.0}) Bell(tr, 0.6, m, 0.22, 0.5);
    const double sparkle[] = {79, 84, 88, 91};
    for (int k = 0; k < 4; ++k) Bell(tr, 0.85 + 0.13 * k, sparkle[k], 0.14, 0.3);
    // With its 0.5 s margin the pad ends at 2.7 s, inside the 3 s track.
    Pad(tr, 0.6, 1.6, {60, 64, 67, 72}, 0.3);
    return tr.data();
}

std::vector<double> CaseRoll() {
    Track tr(4.5, false);
    // Stopping at 4.4 s leaves 0.1 s of track, enough for a 0.05 s click that starts at the very
    // end. WheelTurn() keeps the same margin.
    SlowingClicks(tr, 4.4, 45, 3.0, 2100.0, 0.8, SeedOf("caseroll"));
    return tr.data();
}

std::vector<double> WheelTurn() {
    Track tr(3.0, false);
    // Power 2 makes the speed fall in a straight line, where the roll's power 3 drops fast at
    // first and then creeps.
    SlowingClicks(tr, 2.9, 30, 2.0, 900.0, 0.9, SeedOf("wheelturn"));
    return tr.data();
}

std::vector<double> Claim() {
    Track tr(1.0, false);
    Bell(tr, 0.0, 88, 0.5, 0.22);
    Bell(tr, 0.08, 95, 0.45, 0.28);
    Noise n(SeedOf("claim"));
    for (int k = 0; k < 9; ++k) {
        // Time and pitch are drawn in turn from one generator, so adding, removing or swapping a
        // draw changes the grains that follow.
        double at = 0.1 + 0.06 * k + 0.02 * (n.White() + 1.0);
        double f = 3000.0 + 2500.0 * (n.White() + 1.0);
        tr.Render(at, 0.08, [=](double t) { return 0.08 * Sine(f * t) * std::exp(-t / 0.02); });
    }
    return tr.data();
}

std::vector<double> JumpPad() {
    Track tr(0.5, false);
    double phase = 0;
    tr.Render(0, 0.5, [&](double t) {
        // The pitch climbs from 170 towards 730 with a 6 % wobble at 18 Hz. As it keeps changing,
        // the phase is accumulated per sample, as in Lead().
        double f = (170.0 + 560.0 * (1.0 - std::exp(-t / 0.06))) * (1.0 + 0.06 * std::sin(2.0 * kPi * 18.0 * t));
        phase += f / kRate;
        double boing = 0.6 * (0.8 * Sine(phase) + 0.2 * Triangle(2.0 * phase)) * std::exp(-t / 0.15);
        double whoomp = 0.6 * Sine(85.0 * t) * std::exp(-t / 0.07);
        return boing + whoomp;
    });
    Noise n(SeedOf("jumppad"));
    BandPass bp;
    // The noise band moves up from 600 to 2000 during the 0.35 s.
    tr.Render(0, 0.35, [&](double t) { return 0.3 * bp.Run(n.White(), 600.0 + 4000.0 * t, 1.5) * std::exp(-t / 0.1); });
    return tr.data();
}

std::vector<double> Trap() {
    Track tr(0.8, false);
    auto clank = [&](double at, double gain) {
        tr.Render(at, 0.6, [=](double t) {
            static constexpr std::array<std::pair<double, double>, 5> partials = {
                {{310, 0.35}, {745, 0.25}, {1190, 0.18}, {1820, 0.12}, {2630, 0.08}}};
            double v = 0;
            // Each partial has its own decay, from 0.35 s for the lowest to 0.08 s for the
            // highest, so the clank dulls as it rings.
            for (auto [f, d] : partials) v += Sine(f * t) * std::exp(-t / d);
            return gain * v * 0.3;
        });
    };
    clank(0.0, 1.0);
    clank(0.28, 0.55);
    Noise n(SeedOf("trap"));
    BandPass bp;
    tr.Render(0.03, 0.5, [&](double t) {
        // Falls by equal ratios from 2500 through 1000 at half time to 400. The half sine in the
        // next line is zero at both ends, so the noise enters and leaves without a click.
        double centre = 2500.0 * std::pow(0.16, t / 0.5);
        return 0.5 * bp.Run(n.White(), centre, 1.2) * std::sin(kPi * t / 0.5);
    });
    return tr.data();
}

struct Recipe {
    std::function<std::vector<double>()> render;
    double peak;
    // Decides whether Render() applies the edge fades; on a loop they would be heard as a dip at
    // every repeat.
    bool loop;
};

// One-shots start and end at silence, so they never click.
std::vector<double> EdgeFades(std::vector<double> x) {
    const size_t in = kRate / 500, out = kRate / 60;  // 2 ms, ~17 ms
    // Both ramps are zero at k = 0, so the first and last samples become exactly silent. The size
    // tests keep a clip shorter than a fade, even an empty one, within bounds.
    for (size_t k = 0; k < in && k < x.size(); ++k) x[k] *= static_cast<double>(k) / in;
    for (size_t k = 0; k < out && k < x.size(); ++k) x[x.size() - 1 - k] *= static_cast<double>(k) / out;
    return x;
}

// Built on the first call and kept, so the iterators Render() uses stay valid. A new clip needs an
// entry here and its name in ClipNames().
const std::map<std::string, Recipe>& Recipes() {
    static const std::map<std::string, Recipe> r = {
        {"movement", {Movement, 0.7, true}},   {"menusong", {MenuSong, 0.55, true}},
        {"gamemusic", {GameMusic, 0.3, true}}, {"ambient", {Ambient, 0.3, true}},
        {"caseopen", {CaseOpen, 0.8, false}},  {"caseroll", {CaseRoll, 0.6, false}},
        {"claim", {Claim, 0.75, false}},       {"jumppad", {JumpPad, 0.8, false}},
        {"trap", {Trap, 0.8, false}},          {"wheelturn", {WheelTurn, 0.6, false}},
    };
    return r;
}

}  // namespace

// Kept by hand in its own order, whereas the map sorts by key. A name without a recipe would
// render as an empty clip.
const std::vector<std::string>& ClipNames() {
    static const std::vector<std::string> names = {"movement", "menusong", "gamemusic", "ambient",   "caseopen",
                                                   "caseroll", "claim",    "jumppad",   "trap",      "wheelturn"};
    return names;
}

Clip Render(const std::string& name) {
    auto it = Recipes().find(name);
    // An unknown name is not an error: the clip comes back with the name and no samples.
    if (it == Recipes().end()) return {name, {}};
    const Recipe& r = it->second;
    std::vector<double> x = r.render();
    // Only the chosen branch runs, so x is moved from only for one-shots. The fades are applied to
    // the doubles, before the conversion to 16 bits.
    return {name, ToPcm16(r.loop ? x : EdgeFades(std::move(x)), r.peak)};
}

}  // namespace audiogen
