/*
 * Defines fifteen dinosaurs as data, each pairing body proportions and colours with a function
 * that adds its own horns, plates, feathers or spots. design() builds the table on first use, and
 * each entry stores its decorating function, to be called later with a Blueprint and a Rig whose
 * joints are already in place. Those functions read proportions through r.a and colours through
 * r.p, append parts under the rig's joints, and share helpers for plates, bumps, spots and frills.
 * Positions are local to the parent joint, with x towards the snout, y up and z to the side.
 */
#include "content/dinos/DinoDesigns.h"

#include "content/dinos/DinoModels.h"

#include <array>
#include <cmath>

namespace content::dinos {

namespace {

const glm::vec3 kIvory(0.95f, 0.9f, 0.76f);
const glm::vec3 kHornDark(0.3f, 0.24f, 0.18f);

// Scales brightness; factors above 1 lighten, and the clamp keeps the channels valid. A red of
// 0.92 at 1.25 would be 1.15 and is held at 1, which also shifts the hue a little.
glm::vec3 shade(const glm::vec3& c, float f) { return glm::clamp(c * f, glm::vec3(0.0f), glm::vec3(1.0f)); }

// ---- Detail helpers ----

// Diamond plates standing on the back (two-tone), alternating left and right.
void backPlates(Blueprint& bp, const Rig& r, int count, float u0, float u1, float size, const glm::vec3& color,
                const glm::vec3& core) {
    // Needs a count of at least 2, as the spacing divides by count - 1. Nine plates from -0.42 to
    // 0.36 stand 0.0975 apart, the first and last on u0 and u1.
    for (int i = 0; i < count; ++i) {
        const float u = u0 + (u1 - u0) * static_cast<float>(i) / static_cast<float>(count - 1);
        // Plates swell towards the middle of the row. The half step keeps both ends symmetrical:
        // of nine, plate 0 gets 0.55 + 0.45 x sin(10 degrees) = 0.63 of the size, plate 4 the full
        // size, plate 8 again 0.63.
        const float bell =
            0.55f + 0.45f * std::sin(3.14159f * static_cast<float>(i + 0.5f) / static_cast<float>(count));
        const float s = size * bell;
        const float side = (i % 2 == 0 ? 1.0f : -1.0f) * 0.28f * s * 0.3f;
        const glm::vec3 base = r.backPoint(u) + glm::vec3(0.0f, s * 0.38f, side);
        // A square box turned 45 degrees about Z becomes the diamond. Its sides of 0.72 s give a
        // diagonal of about 1.02 s, so s reads as the tip-to-tip size.
        bp.part(r.torso, "Plate", Shape::Box, base, glm::vec3(s * 0.72f, s * 0.72f, s * 0.09f), color,
                glm::vec3(0.0f, 0.0f, 45.0f + r.a.bodyPitch));
        // Smaller in outline but thicker than the plate (0.12 s against 0.09 s), so the core
        // colour shows on both faces instead of being buried.
        bp.part(r.torso, "PlateCore", Shape::Box, base + glm::vec3(0.0f, -s * 0.06f, 0.0f),
                glm::vec3(s * 0.42f, s * 0.42f, s * 0.12f), core, glm::vec3(0.0f, 0.0f, 45.0f + r.a.bodyPitch));
    }
}

// Small bumps along the spine (scutes) on the body and optionally the tail.
void spineBumps(Blueprint& bp, const Rig& r, int count, float size, const glm::vec3& color, bool tail, bool pointed) {
    // Spreads the bumps evenly from u = -0.42 to 0.42; nine land 0.105 apart. The division by
    // count - 1 again calls for two or more.
    for (int i = 0; i < count; ++i) {
        const float u = -0.42f + 0.84f * static_cast<float>(i) / static_cast<float>(count - 1);
        const glm::vec3 at = r.backPoint(u, -0.02f);
        if (pointed) {
            bp.spike(r.torso, "Scute", at, glm::vec3(0.0f, 1.0f, 0.0f), size * 1.4f, size, color);
        } else {
            bp.part(r.torso, "Scute", Shape::Sphere, at, glm::vec3(size, size * 0.8f, size * 0.8f), color);
        }
    }
    if (!tail) return;
    const float tl = r.tailSegLen();
    // Stops one short, leaving the last segment bare. Writing i + 1 < size() also keeps an empty
    // tail from wrapping the unsigned size round to a huge limit.
    for (std::size_t i = 0; i + 1 < r.tail.size(); ++i) {
        const float th = r.tailThickAt(static_cast<int>(i));
        // The fifth segment gets 1 - 0.48 = 0.52 of the size. The factor turns negative at i = 9,
        // so a tail given bumps should have no more than ten segments.
        const float s = size * (1.0f - 0.12f * static_cast<float>(i));
        for (float f : {0.3f, 0.75f}) {
            const glm::vec3 at(-tl * f, th * 0.4f, 0.0f);
            if (pointed) {
                bp.spike(r.tail[i], "Scute", at, glm::vec3(-0.3f, 1.0f, 0.0f), s * 1.3f, s, color);
            } else {
                bp.part(r.tail[i], "Scute", Shape::Sphere, at, glm::vec3(s, s * 0.8f, s * 0.8f), color);
            }
        }
    }
}

// Round spots on the flanks.
void spots(Blueprint& bp, const Rig& r, int count, float size, const glm::vec3& color) {
    for (int i = 0; i < count; ++i) {
        const float a = static_cast<float>(i) * 2.399f;  // golden angle: an even, irregular scatter
        // The fractional part of i x 0.618 spreads positions without clumping, then maps to
        // -0.75..0.75: spots 0, 1 and 2 get -0.75, 0.18 and -0.40.
        const float u = std::fmod(static_cast<float>(i) * 0.618f, 1.0f) * 1.5f - 0.75f;
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        // Height stays between 0 and 0.7 and the sideways part between 0.6 and 1, so a spot sits
        // on the upper flank and keeps to its own side.
        const glm::vec3 dir(u, 0.35f + 0.35f * std::sin(a), side * (0.8f + 0.2f * std::cos(a)));
        const float s = size * (0.7f + 0.3f * std::cos(a * 1.7f));
        bp.part(r.torso, "Spot", Shape::Sphere, r.bodySurface(dir), glm::vec3(s, s * 0.8f, s), color);
    }
}

// The bony frill of the horned faces, leaning back from the skull, with a two-tone face and rim.
void frill(Blueprint& bp, const Rig& r, float height, float width, const glm::vec3& rim, const glm::vec3& face,
           int knobs, float knobLen, const glm::vec3& knobColor) {
    const glm::vec3 H = r.a.headSize;
    const glm::vec3 c(0.0f, 0.55f * H.y, 0.0f);
    const float lean = 50.0f;
    // Turning about +Z carries the top towards -x, away from the snout, which is what leans the
    // frill back. The ellipsoid is only 0.45 thick, with height and width given by the caller.
    bp.part(r.head, "Frill", Shape::Sphere, c, glm::vec3(0.45f, height, width), rim, glm::vec3(0.0f, 0.0f, lean));
    // Shifted 0.16 forward and made about a fifth smaller, so the rim colour remains as a border
    // around it.
    bp.part(r.head, "FrillFace", Shape::Sphere, c + glm::vec3(0.16f, 0.06f, 0.0f),
            glm::vec3(0.4f, height * 0.78f, width * 0.8f), face, glm::vec3(0.0f, 0.0f, lean));
    // Knob positions are worked out upright and then turned by the same lean; without it they
    // would float off the tilted frill.
    const glm::quat q = eulerQuat(glm::vec3(0.0f, 0.0f, lean));
    for (int k = 0; k < knobs; ++k) {
        // Sweeps from about 14 to 166 degrees, from one side over the top to the other. With nine
        // knobs, k = 4 is at 90 degrees, the very top. There must be at least two.
        const float t = 3.14159f * (0.08f + 0.84f * static_cast<float>(k) / static_cast<float>(knobs - 1));
        const glm::vec3 dir(0.0f, std::sin(t), -std::cos(t));  // around the upper rim, in the frill plane
        // 0.48 rather than 0.5 roots each knob just inside the edge: a frill 8 high has its top at
        // 4 and the top knob's base at 3.84.
        const glm::vec3 edge = c + q * glm::vec3(0.0f, dir.y * height * 0.48f, dir.z * width * 0.48f);
        bp.spike(r.head, "FrillSpike", edge, q * dir, knobLen, knobLen * 0.5f, knobColor);
    }
}

// ---- The fifteen ----

void rexDetails(Blueprint& bp, const Rig& r) {
    addStripes(bp, r, {-0.3f, -0.16f, -0.02f, 0.12f}, r.p.accent, true);
    spineBumps(bp, r, 9, 0.5f, shade(r.p.main, 0.75f), true, false);
    const glm::vec3 H = r.a.headSize;
    // s mirrors the part across the z = 0 plane, a pattern used throughout the file. Placement is
    // a fraction of the head size while the horn's own size is fixed, so a larger head moves the
    // horns apart without enlarging them.
    for (float s : {-1.0f, 1.0f}) {
        bp.part(r.head, "BrowHorn", Shape::Sphere, glm::vec3(0.4f * H.x, 0.5f * H.y, s * 0.3f * H.z),
                glm::vec3(0.5f, 0.35f, 0.4f), shade(r.p.accent, 1.3f));
    }
}

void raptorDetails(Blueprint& bp, const Rig& r) {
    addStripes(bp, r, {-0.3f, -0.15f, 0.0f, 0.15f}, r.p.accent, true);
    const glm::vec3 H = r.a.headSize;
    const glm::vec3 feather(0.15f, 0.55f, 0.65f);
    // Going back along the skull, the quills move from 0.3 to -0.06 of the head length, shorten
    // from 1.3 to 0.85 and lie flatter, their upward part dropping from 0.8 to 0.35.
    for (int i = 0; i < 4; ++i) {
        const float f = static_cast<float>(i);
        bp.spike(r.head, "Quill", glm::vec3((0.3f - 0.12f * f) * H.x, 0.42f * H.y, 0.0f),
                 glm::vec3(-1.0f, 0.8f - 0.15f * f, 0.0f), 1.3f - 0.15f * f, 0.35f, i % 2 == 0 ? feather : r.p.accent);
    }
    for (int fore : {r.foreL, r.foreR}) {
        for (int i = 0; i < 3; ++i) {
            const float f = static_cast<float>(i);
            bp.spike(fore, "ArmFeather", glm::vec3(0.3f + 0.35f * f, -0.3f, 0.0f), glm::vec3(-0.6f, -1.0f, 0.0f), 1.4f,
                     0.5f, feather);
        }
    }
    // back() needs a tail of at least one segment. Feathers alternate sides at 0.2 to 1.0 of the
    // last segment, the fifth rooted at its end.
    for (int i = 0; i < 5; ++i) {
        bp.spike(r.tail.back(), "TailFeather",
                 glm::vec3(-r.tailSegLen() * (0.2f + 0.2f * static_cast<float>(i)), 0.0f, 0.0f),
                 glm::vec3(-0.5f, 0.0f, i % 2 == 0 ? 1.0f : -1.0f), 1.2f, 0.4f, feather);
    }
    // The killing claw on each foot.
    for (int foot : {r.hindL.foot, r.hindR.foot}) {
        bp.spike(foot, "SickleClaw", glm::vec3(0.35f, 0.05f, 0.0f), glm::vec3(0.6f, 1.0f, 0.0f), 1.1f, 0.45f, r.p.dark);
    }
}

void trikeDetails(Blueprint& bp, const Rig& r) {
    const glm::vec3 H = r.a.headSize;
    frill(bp, r, 2.3f * H.y, 2.2f * H.z, r.p.accent, shade(r.p.accent, 1.25f), 9, 0.9f, kIvory);
    for (float s : {-1.0f, 1.0f}) {
        // spike() normalises the direction, so only the length argument sets the horn's reach:
        // 1.05 head lengths. The 0.18 in z spreads the pair slightly as they run forward.
        bp.spike(r.head, "BrowHorn", glm::vec3(0.42f * H.x, 0.42f * H.y, s * 0.26f * H.z),
                 glm::vec3(1.0f, 0.55f, s * 0.18f), 1.05f * H.x, 0.75f, kIvory);
    }
    bp.spike(r.head, "NoseHorn", glm::vec3(0.8f * H.x, 0.18f * H.y, 0.0f), glm::vec3(0.5f, 1.0f, 0.0f), 0.3f * H.x,
             0.7f, kIvory);
    addStripes(bp, r, {-0.25f, -0.05f, 0.15f}, shade(r.p.main, 0.78f), true);
}

void stegoDetails(Blueprint& bp, const Rig& r) {
    backPlates(bp, r, 9, -0.42f, 0.36f, 4.6f, r.p.accent, glm::vec3(0.98f, 0.78f, 0.3f));
    const float tl = r.tailSegLen();
    // Continues the row of plates on up to three tail segments in sizes 2.6, 2.0 and 1.4. The
    // second bound covers a shorter tail.
    for (std::size_t i = 0; i < 3 && i < r.tail.size(); ++i) {
        const float s = 2.6f - 0.6f * static_cast<float>(i);
        const float th = r.tailThickAt(static_cast<int>(i));
        bp.part(r.tail[i], "Plate", Shape::Box, glm::vec3(-tl * 0.5f, th * 0.35f + s * 0.3f, 0.0f),
                glm::vec3(s * 0.72f, s * 0.72f, s * 0.1f), r.p.accent, glm::vec3(0.0f, 0.0f, 45.0f));
    }
    const int tip = r.tail.back();
    for (float s : {-1.0f, 1.0f}) {
        for (float f : {0.3f, 0.8f}) {
            bp.spike(tip, "TailSpike", glm::vec3(-tl * f, 0.2f, s * 0.3f), glm::vec3(-0.5f, 0.7f, s * 1.0f), 2.4f, 0.6f,
                     kIvory);
        }
    }
    spots(bp, r, 10, 1.2f, shade(r.p.main, 0.7f));
}

void brontoDetails(Blueprint& bp, const Rig& r) {
    spots(bp, r, 16, 2.0f, r.p.accent);
    for (int n : r.neck) {
        // Length of one neck segment, so ridge positions stay right if neckSegs changes: 16 over 3
        // segments is 5.33, with ridges at 0.8, 2.67 and 4.53 from each joint.
        const float seg = r.a.neckLen / static_cast<float>(r.a.neckSegs);
        for (float f : {0.15f, 0.5f, 0.85f}) {
            bp.part(n, "NeckRidge", Shape::Sphere, glm::vec3(seg * f, r.a.neckThick * 0.42f, 0.0f),
                    glm::vec3(0.9f, 0.6f, 0.5f), r.p.accent);
        }
    }
    spineBumps(bp, r, 7, 0.9f, r.p.accent, true, false);
}

void spinoDetails(Blueprint& bp, const Rig& r) {
    const float len = r.a.body.x;
    // Height of the sail above its centre; both sail ellipsoids and the spines are derived from
    // it, so changing it keeps them matched.
    const float sailH = 8.5f;
    const glm::vec3 c = r.backPoint(0.02f) + glm::vec3(0.0f, -0.4f, 0.0f);
    bp.part(r.torso, "Sail", Shape::Sphere, c, glm::vec3(len * 0.78f, sailH * 2.0f, 0.35f), r.p.accent,
            glm::vec3(0.0f, 0.0f, r.a.bodyPitch * 0.5f));
    // Shorter and lower than the sail but thicker (0.5 against 0.35), so the band's colour comes
    // through on both sides.
    bp.part(r.torso, "SailBand", Shape::Sphere, c + glm::vec3(0.0f, -0.8f, 0.0f),
            glm::vec3(len * 0.6f, sailH * 1.5f, 0.5f), glm::vec3(0.98f, 0.62f, 0.25f),
            glm::vec3(0.0f, 0.0f, r.a.bodyPitch * 0.5f));
    for (int i = 0; i < 9; ++i) {
        const float u = -0.36f + 0.72f * static_cast<float>(i) / 8.0f;
        // Follows the outline of the sail: 0.39 is half of its 0.78 length factor. At u = 0 the
        // spine is 8.5 tall, at -0.36 it is 0.385 of that, 3.27. max() keeps the root real if the
        // range of u is ever widened past 0.39.
        const float h = sailH * std::sqrt(std::max(0.0f, 1.0f - (u / 0.39f) * (u / 0.39f)));
        const glm::vec3 base = r.backPoint(u * 0.95f + 0.02f);
        bp.limb(r.torso, "SailSpine", base, base + glm::vec3(0.0f, h, 0.0f), 0.5f, shade(r.p.accent, 0.6f));
    }
    addStripes(bp, r, {-0.28f, -0.1f}, shade(r.p.main, 0.7f), true);
    const glm::vec3 H = r.a.headSize;
    bp.part(r.head, "HeadCrest", Shape::Sphere, glm::vec3(0.5f * H.x, 0.45f * H.y, 0.0f),
            glm::vec3(0.6f * H.x, 0.4f * H.y, 0.2f), r.p.accent);
}

void ankyloDetails(Blueprint& bp, const Rig& r) {
    const glm::vec3 armour = r.p.accent;
    // Rows of bony knobs over the back.
    for (int row = -2; row <= 2; ++row) {
        for (int i = 0; i < 6; ++i) {
            // Odd rows are moved 0.06 along the body to stagger them. In C++ -1 % 2 is -1, so
            // comparing with 0 treats row -1 as odd just like row 1.
            const float u = -0.4f + 0.8f * static_cast<float>(i) / 5.0f + (row % 2 == 0 ? 0.0f : 0.06f);
            const glm::vec3 dir(u * 2.0f, 1.0f, static_cast<float>(row) * 0.45f);
            const glm::vec3 at = r.bodySurface(dir);
            // Starts 0.2 below the surface along the same direction, so the flat base of the cone
            // does not show a gap where the body curves away. The middle row is lightened.
            bp.spike(r.torso, "Osteoderm", at - glm::normalize(dir) * 0.2f, glm::normalize(dir), 1.3f, 1.5f,
                     row == 0 ? shade(armour, 1.3f) : armour);
        }
    }
    // Flank spikes.
    for (float s : {-1.0f, 1.0f}) {
        for (int i = 0; i < 5; ++i) {
            const float u = -0.35f + 0.7f * static_cast<float>(i) / 4.0f;
            const glm::vec3 dir(u * 1.6f, 0.1f, s);
            bp.spike(r.torso, "FlankSpike", r.bodySurface(dir) - glm::vec3(0.0f, 0.0f, s * 0.3f),
                     glm::vec3(0.0f, 0.15f, s), 1.8f, 1.0f, kIvory);
        }
    }
    const float tl = r.tailSegLen();
    // Unlike the bumps in spineBumps(), these run to the last segment, so the root of the club
    // carries a pair too.
    for (std::size_t i = 0; i < r.tail.size(); ++i) {
        for (float s : {-1.0f, 1.0f}) {
            bp.spike(r.tail[i], "TailSpike",
                     glm::vec3(-tl * 0.5f, 0.2f, s * r.tailThickAt(static_cast<int>(i)) * 0.35f),
                     glm::vec3(-0.3f, 0.2f, s), 1.0f, 0.7f, kIvory);
        }
    }
    // The club.
    const int tip = r.tail.back();
    // Centred slightly past the end of the last segment, so it covers the tip. The lobes sit 1.0
    // to each side and, at 1.8 high against 1.6, bulge above the middle piece.
    bp.part(tip, "Club", Shape::Sphere, glm::vec3(-tl * 1.05f, 0.0f, 0.0f), glm::vec3(2.6f, 1.6f, 3.2f), armour);
    for (float s : {-1.0f, 1.0f}) {
        bp.part(tip, "ClubLobe", Shape::Sphere, glm::vec3(-tl * 1.05f, 0.0f, s * 1.0f), glm::vec3(2.2f, 1.8f, 1.8f),
                shade(armour, 1.2f));
    }
    const glm::vec3 H = r.a.headSize;
    for (float s : {-1.0f, 1.0f}) {
        bp.spike(r.head, "HeadHorn", glm::vec3(0.15f * H.x, 0.3f * H.y, s * 0.4f * H.z), glm::vec3(-0.6f, 0.2f, s),
                 1.2f, 0.8f, kIvory);
        bp.spike(r.head, "CheekHorn", glm::vec3(0.4f * H.x, -0.15f * H.y, s * 0.42f * H.z), glm::vec3(-0.3f, -0.6f, s),
                 0.9f, 0.6f, kIvory);
    }
    bp.part(r.head, "HeadPlate", Shape::Sphere, glm::vec3(0.35f * H.x, 0.42f * H.y, 0.0f),
            glm::vec3(0.7f * H.x, 0.3f * H.y, 0.8f * H.z), armour);
}

void parasaurDetails(Blueprint& bp, const Rig& r) {
    const glm::vec3 H = r.a.headSize;
    const glm::vec3 base(0.45f * H.x, 0.35f * H.y, 0.0f);
    // Both offsets use the head's length, so the crest keeps its slope of 0.45 in 1.5, about 17
    // degrees, whatever the head's size.
    const glm::vec3 tip = base + glm::vec3(-1.5f * H.x, 0.45f * H.x, 0.0f);
    bp.limb(r.head, "Crest", base, tip, 0.5f * H.y, r.p.accent);
    bp.limb(r.head, "CrestStripe", base + glm::vec3(0.2f, 0.12f, 0.0f), tip + glm::vec3(0.1f, 0.12f, 0.0f), 0.36f * H.y,
            glm::vec3(0.98f, 0.85f, 0.35f));
    addStripes(bp, r, {-0.32f, -0.18f, -0.04f, 0.1f}, shade(r.p.main, 0.72f), true);
    spots(bp, r, 8, 0.8f, glm::vec3(0.95f, 0.9f, 0.55f));
}

void carnoDetails(Blueprint& bp, const Rig& r) {
    const glm::vec3 H = r.a.headSize;
    for (float s : {-1.0f, 1.0f}) {
        // The outward 0.75 nearly equals the upward 0.8, so the horns spread at roughly 43 degrees
        // from vertical while tilting slightly back.
        bp.spike(r.head, "Horn", glm::vec3(0.3f * H.x, 0.42f * H.y, s * 0.3f * H.z), glm::vec3(-0.15f, 0.8f, s * 0.75f),
                 1.7f, 0.95f, kHornDark);
    }
    addStripes(bp, r, {-0.3f, -0.14f, 0.02f, 0.18f}, r.p.accent, true);
    for (float z : {-0.32f, 0.32f}) {
        for (int i = 0; i < 6; ++i) {
            const float u = -0.35f + 0.7f * static_cast<float>(i) / 5.0f;
            bp.part(r.torso, "Osteoderm", Shape::Sphere, r.bodySurface(glm::vec3(u * 2.0f, 1.0f, z * 2.0f)),
                    glm::vec3(0.55f), shade(r.p.belly, 0.9f));
        }
    }
}

void pachyDetails(Blueprint& bp, const Rig& r) {
    const glm::vec3 H = r.a.headSize;
    // Fills almost the head's full height and width from a raised centre: its top reaches 0.36 +
    // 0.475 = 0.835 of the head height above the joint's origin.
    bp.part(r.head, "Dome", Shape::Sphere, glm::vec3(0.28f * H.x, 0.36f * H.y, 0.0f),
            glm::vec3(0.8f * H.x, 0.95f * H.y, 0.92f * H.z), r.p.accent);
    for (int k = 0; k < 7; ++k) {
        // Runs from 27 to 153 degrees; since x is -sin(t), the seven knobs curve round the back of
        // the dome. At k = 3 the direction is (-0.6, 0.1, 0), straight behind.
        const float t = 3.14159f * (0.15f + 0.7f * static_cast<float>(k) / 6.0f);
        const glm::vec3 dir(-std::sin(t) * 0.6f, 0.1f, -std::cos(t));
        bp.spike(r.head, "Knob", glm::vec3(0.15f * H.x, 0.3f * H.y, 0.0f) + dir * (0.45f * H.z),
                 dir + glm::vec3(0.0f, 0.3f, 0.0f), 0.55f, 0.45f, kIvory);
    }
    for (float s : {-1.0f, 1.0f}) {
        bp.spike(r.head, "NoseKnob", glm::vec3(0.75f * H.x, 0.12f * H.y, s * 0.15f * H.z),
                 glm::vec3(0.3f, 1.0f, s * 0.3f), 0.4f, 0.35f, kIvory);
    }
    addStripes(bp, r, {-0.28f, -0.1f, 0.08f}, shade(r.p.main, 0.7f), true);
}

void diloDetails(Blueprint& bp, const Rig& r) {
    const glm::vec3 H = r.a.headSize;
    for (float s : {-1.0f, 1.0f}) {
        // The s x 8 degree turn about X leans each crest outwards on its own side, making a narrow
        // V, and -6 about Z tips both towards the snout.
        bp.part(r.head, "Crest", Shape::Sphere, glm::vec3(0.5f * H.x, 0.55f * H.y, s * 0.16f * H.z),
                glm::vec3(0.85f * H.x, 0.75f * H.y, 0.1f * H.z), r.p.accent, glm::vec3(s * 8.0f, 0.0f, -6.0f));
    }
    // Neck frill spread open behind the head.
    bp.part(r.head, "NeckFrill", Shape::Sphere, glm::vec3(-0.05f * H.x, -0.1f * H.y, 0.0f),
            glm::vec3(0.25f, 2.5f * H.y, 3.0f * H.z), glm::vec3(0.98f, 0.8f, 0.2f), glm::vec3(0.0f, 0.0f, 20.0f));
    // Larger than the frill but set a little further back, so from the front just its margin shows
    // as a coloured edge.
    bp.part(r.head, "NeckFrillRim", Shape::Sphere, glm::vec3(-0.12f * H.x, -0.1f * H.y, 0.0f),
            glm::vec3(0.2f, 2.85f * H.y, 3.4f * H.z), r.p.accent, glm::vec3(0.0f, 0.0f, 20.0f));
    for (int k = 0; k < 6; ++k) {
        // 1.047 is a sixth of a turn in radians, so six spots close the ring evenly; the added 0.5
        // keeps the first one off the horizontal.
        const float t = static_cast<float>(k) * 1.047f + 0.5f;
        // Uses the frill's own 20 degree tilt so the spots lie in its plane, at about two thirds
        // of its half height and half width: 0.85 of 1.25 and 1.05 of 1.5.
        const glm::vec3 at = glm::vec3(0.02f * H.x, -0.1f * H.y, 0.0f) +
                             eulerQuat(glm::vec3(0.0f, 0.0f, 20.0f)) *
                                 glm::vec3(0.0f, std::sin(t) * 0.85f * H.y, std::cos(t) * 1.05f * H.z);
        bp.part(r.head, "FrillSpot", Shape::Sphere, at, glm::vec3(0.15f, 0.28f * H.y, 0.28f * H.y), r.p.accent);
    }
    // The reference points into the node vector, so it may dangle once another part is added. The
    // glow has to be set before spots() below. Hanging the venom on the jaw makes it move with the
    // mouth.
    Node& venom = bp.node(bp.part(r.jaw, "Venom", Shape::Sphere, glm::vec3(0.4f * H.x, 0.1f * H.y, 0.0f),
                                  glm::vec3(0.4f * H.x, 0.14f * H.y, 0.3f * H.z), glm::vec3(0.4f, 0.95f, 0.2f)));
    venom.emissive = glm::vec3(0.2f, 0.5f, 0.05f);
    spots(bp, r, 12, 0.7f, glm::vec3(0.3f, 0.42f, 0.15f));
}

void baryDetails(Blueprint& bp, const Rig& r) {
    const glm::vec3 H = r.a.headSize;
    bp.part(r.head, "SnoutCrest", Shape::Sphere, glm::vec3(0.85f * H.x, 0.12f * H.y, 0.0f),
            glm::vec3(0.6f * H.x, 0.3f * H.y, 0.12f), r.p.accent);
    spineBumps(bp, r, 8, 0.45f, r.p.accent, true, true);
    addStripes(bp, r, {-0.3f, -0.12f, 0.06f}, shade(r.p.main, 0.72f), true);
}

void gigaDetails(Blueprint& bp, const Rig& r) {
    const glm::vec3 H = r.a.headSize;
    const glm::vec3 red(0.75f, 0.18f, 0.15f);
    for (float s : {-1.0f, 1.0f}) {
        // Both sides take the same tilt, since a turn about Z is unaffected by mirroring in z; the
        // -12 degrees dips the front end.
        bp.part(r.head, "BrowCrest", Shape::Sphere, glm::vec3(0.4f * H.x, 0.5f * H.y, s * 0.3f * H.z),
                glm::vec3(0.35f * H.x, 0.28f * H.y, 0.2f * H.z), red, glm::vec3(0.0f, 0.0f, -12.0f));
    }
    for (int i = 0; i < 5; ++i) {
        // Five bumps from 0.55 to 0.91 of the head length. On a head 7 long they are 0.63 apart
        // and 0.35 long, so they stay separate.
        bp.part(r.head, "SnoutRidge", Shape::Sphere,
                glm::vec3((0.55f + 0.09f * static_cast<float>(i)) * H.x, 0.28f * H.y, 0.0f),
                glm::vec3(0.35f, 0.3f, 0.25f), red);
    }
    addStripes(bp, r, {-0.32f, -0.2f, -0.08f, 0.04f, 0.16f}, r.p.accent, true);
    spineBumps(bp, r, 10, 0.6f, shade(r.p.accent, 0.8f), true, true);
}

void therizinoDetails(Blueprint& bp, const Rig& r) {
    const glm::vec3 fluff = r.p.accent;
    // Shaggy feather tufts down the back and on the arms, a white ruff on the neck.
    for (int i = 0; i < 8; ++i) {
        const float u = -0.4f + 0.8f * static_cast<float>(i) / 7.0f;
        bp.spike(r.torso, "Tuft", r.backPoint(u, -0.05f), glm::vec3(-0.8f, 1.0f, 0.0f), 1.6f, 0.8f, fluff);
    }
    for (int arm : {r.armL, r.armR}) {
        for (int i = 0; i < 3; ++i) {
            bp.spike(arm, "ArmTuft", glm::vec3(0.05f * static_cast<float>(i), -0.9f * static_cast<float>(i + 1), 0.0f),
                     glm::vec3(-1.0f, -0.3f, 0.0f), 1.3f, 0.7f, fluff);
        }
    }
    // Wider than the neck by a quarter or more, so it encloses the start of the neck; front()
    // needs at least one neck joint.
    bp.part(r.neck.front(), "Ruff", Shape::Sphere, glm::vec3(0.2f, 0.0f, 0.0f),
            glm::vec3(1.8f, r.a.neckThick * 1.3f, r.a.neckThick * 1.25f), r.p.belly);
    for (int n : r.neck) {
        for (float f : {0.3f, 0.8f}) {
            // neckLen x 0.5 is one segment's length only while neckSegs is 2, as in design 13.
            // brontoDetails() divides by neckSegs instead; changing the count for this design
            // means changing this factor.
            bp.spike(n, "NeckTuft", glm::vec3(f * r.a.neckLen * 0.5f, r.a.neckThick * 0.35f, 0.0f),
                     glm::vec3(-1.0f, 0.8f, 0.0f), 1.1f, 0.6f, fluff);
        }
    }
    const glm::vec3 H = r.a.headSize;
    for (int i = 0; i < 3; ++i) {
        bp.spike(r.head, "HeadTuft", glm::vec3((0.3f - 0.12f * static_cast<float>(i)) * H.x, 0.45f * H.y, 0.0f),
                 glm::vec3(-1.0f, 1.0f, 0.0f), 0.9f, 0.4f, fluff);
    }
    bp.spike(r.tail.back(), "TailPlume", glm::vec3(-r.tailSegLen(), 0.0f, 0.0f), glm::vec3(-1.0f, 0.4f, 0.0f), 3.0f,
             1.6f, fluff);
}

void styracoDetails(Blueprint& bp, const Rig& r) {
    const glm::vec3 H = r.a.headSize;
    // Six knobs, an even count, leave the top centre free: the middle two stand at about 75 and
    // 105 degrees. At 2.6 they are nearly three times as long as those in trikeDetails().
    frill(bp, r, 1.7f * H.y, 1.8f * H.z, r.p.accent, glm::vec3(0.35f, 0.6f, 0.55f), 6, 2.6f, kIvory);
    bp.spike(r.head, "NoseHorn", glm::vec3(0.78f * H.x, 0.25f * H.y, 0.0f), glm::vec3(0.45f, 1.0f, 0.0f), 0.85f * H.x,
             0.9f, kIvory);
    for (float s : {-1.0f, 1.0f}) {
        bp.spike(r.head, "BrowNub", glm::vec3(0.42f * H.x, 0.42f * H.y, s * 0.25f * H.z),
                 glm::vec3(0.3f, 1.0f, s * 0.3f), 0.5f, 0.45f, kIvory);
    }
    addStripes(bp, r, {-0.3f, -0.15f, 0.0f, 0.15f}, r.p.accent, true);
}

// ---- The table ----

Anatomy biped() { return Anatomy{}; }

// The four-legged designs below start here and set frontThick in place of the arm fields that the
// two-legged ones fill in. None of them overrides the beak.
Anatomy quad() {
    Anatomy a;
    a.quadruped = true;
    a.head = HeadStyle::Beak;
    return a;
}

// Each block fills the slot whose number it carries, and that number is what callers pass to
// design(), so reordering entries changes which animal an index means. Anatomy values not assigned
// in a block keep their defaults.
std::array<Design, kDinoCount> makeDesigns() {
    std::array<Design, kDinoCount> d{};
    {  // 0: the big two-legged tyrant
        Anatomy a = biped();
        a.hipY = 8.0f;
        a.body = {13.0f, 6.5f, 5.6f};
        a.bodyOffset = {1.2f, 1.2f, 0.0f};
        a.bodyPitch = 10.0f;
        a.legThick = 2.3f;
        a.footLen = 3.2f;
        a.armLen = 2.2f;
        a.armThick = 0.55f;
        a.clawLen = 0.5f;
        a.fingers = 2;
        a.neckLen = 3.2f;
        a.neckThick = 3.6f;
        a.neckPitch = 28.0f;
        a.headPitch = -8.0f;
        a.headSize = {5.8f, 3.4f, 3.0f};
        a.toothSize = 0.55f;
        a.teeth = 6;
        a.tailSegs = 6;
        a.tailLen = 15.0f;
        a.tailThick = 4.2f;
        a.tailDroop = 2.0f;
        a.targetHeight = 19.0f;
        // Filled by position: name, proportions, five colours, two numbers, then the decorating
        // function. Swapping neighbours of the same type in the struct would still compile and
        // silently mix up colours or figures.
        d[0] = {"Rex",
                a,
                {{0.33f, 0.5f, 0.27f},
                 {0.86f, 0.8f, 0.58f},
                 {0.22f, 0.33f, 0.17f},
                 {0.18f, 0.14f, 0.1f},
                 {1.0f, 0.78f, 0.12f}},
                180.0f,
                22.0f,
                rexDetails};
    }
    {  // 1: the slim fast raptor
        Anatomy a = biped();
        a.hipY = 7.0f;
        a.body = {8.0f, 3.6f, 3.0f};
        a.bodyOffset = {0.8f, 0.8f, 0.0f};
        a.bodyPitch = 12.0f;
        a.legThick = 1.3f;
        a.footLen = 2.6f;
        a.armLen = 2.4f;
        a.armThick = 0.45f;
        a.clawLen = 0.6f;
        a.fingers = 3;
        a.neckLen = 3.0f;
        a.neckThick = 1.8f;
        a.neckPitch = 45.0f;
        a.headPitch = -10.0f;
        a.headSize = {3.6f, 1.7f, 1.5f};
        a.toothSize = 0.3f;
        a.teeth = 6;
        a.tailSegs = 6;
        a.tailLen = 11.0f;
        a.tailThick = 2.2f;
        a.tailDroop = -1.0f;
        a.targetHeight = 16.0f;
        a.gait = 1.1f;
        d[1] = {"Raptor",
                a,
                {{0.85f, 0.55f, 0.28f},
                 {0.96f, 0.9f, 0.75f},
                 {0.45f, 0.25f, 0.12f},
                 {0.15f, 0.1f, 0.08f},
                 {1.0f, 0.6f, 0.1f}},
                110.0f,
                14.0f,
                raptorDetails};
    }
    {  // 2: three horns and a frill
        Anatomy a = quad();
        a.hipY = 5.5f;
        a.body = {12.0f, 7.5f, 7.0f};
        a.bodyOffset = {0.0f, 1.5f, 0.0f};
        a.bodyPitch = 2.0f;
        a.legThick = 2.4f;
        a.frontThick = 2.2f;
        a.shoulderX = 0.32f;
        a.shoulderY = -0.1f;
        a.neckLen = 2.0f;
        a.neckThick = 4.0f;
        a.neckPitch = 5.0f;
        a.headPitch = -12.0f;
        // Drives the whole face in trikeDetails(): the frill is 2.3 x 3.5 = 8.05 high and 2.2 x
        // 3.4 = 7.48 wide, the brow horns 1.05 x 5.5 = 5.775 long.
        a.headSize = {5.5f, 3.5f, 3.4f};
        a.tailSegs = 4;
        a.tailLen = 8.0f;
        a.tailThick = 3.6f;
        a.tailDroop = 4.0f;
        a.targetHeight = 16.0f;
        d[2] = {"Trike",
                a,
                {{0.42f, 0.5f, 0.62f},
                 {0.82f, 0.8f, 0.72f},
                 {0.92f, 0.45f, 0.2f},
                 {0.25f, 0.2f, 0.15f},
                 {0.95f, 0.75f, 0.2f}},
                190.0f,
                20.0f,
                trikeDetails};
    }
    {  // 3: plates and a spiked tail
        Anatomy a = quad();
        a.hipY = 7.5f;
        a.body = {12.0f, 7.0f, 5.5f};
        a.bodyOffset = {0.0f, 1.0f, 0.0f};
        a.bodyPitch = -10.0f;
        a.legThick = 2.0f;
        a.frontThick = 1.5f;
        a.shoulderX = 0.3f;
        a.neckLen = 3.0f;
        a.neckThick = 2.4f;
        a.neckPitch = -12.0f;
        a.headPitch = 5.0f;
        a.headSize = {3.2f, 1.8f, 1.6f};
        // stegoDetails() plates the first three segments and spikes the last, so fewer than four
        // would put both on one segment.
        a.tailSegs = 6;
        a.tailLen = 12.0f;
        a.tailThick = 3.0f;
        a.tailDroop = -2.0f;
        a.targetHeight = 17.0f;
        a.gait = 0.9f;
        d[3] = {
            "Stego",
            a,
            {{0.5f, 0.6f, 0.3f}, {0.9f, 0.85f, 0.55f}, {0.85f, 0.35f, 0.2f}, {0.25f, 0.2f, 0.12f}, {0.9f, 0.7f, 0.2f}},
            170.0f,
            18.0f,
            stegoDetails};
    }
    {  // 4: the long-necked giant
        Anatomy a = quad();
        a.hipY = 8.0f;
        a.body = {14.0f, 8.0f, 7.0f};
        a.bodyOffset = {0.0f, 2.0f, 0.0f};
        a.bodyPitch = 6.0f;
        a.legThick = 2.8f;
        a.frontThick = 2.6f;
        a.shoulderX = 0.3f;
        // Three joints carry nine ridges in all; brontoDetails() treats neckLen as the whole neck,
        // split evenly between them.
        a.neckSegs = 3;
        a.neckLen = 16.0f;
        a.neckThick = 3.3f;
        a.neckPitch = 50.0f;
        a.neckCurve = 8.0f;
        a.headPitch = -15.0f;
        a.headSize = {2.8f, 1.6f, 1.5f};
        a.tailSegs = 8;
        a.tailLen = 20.0f;
        a.tailThick = 4.0f;
        a.tailDroop = 2.0f;
        a.targetHeight = 24.0f;
        a.gait = 0.85f;
        d[4] = {"Bronto",
                a,
                {{0.55f, 0.56f, 0.72f},
                 {0.86f, 0.84f, 0.9f},
                 {0.4f, 0.4f, 0.58f},
                 {0.25f, 0.22f, 0.25f},
                 {0.45f, 0.3f, 0.15f}},
                200.0f,
                16.0f,
                brontoDetails};
    }
    {  // 5: the sail-back
        Anatomy a = biped();
        a.hipY = 8.0f;
        // The sail is sized from the first value: 0.78 x 12 = 9.36 long, with the band 7.2.
        a.body = {12.0f, 5.5f, 4.6f};
        a.bodyOffset = {1.0f, 1.0f, 0.0f};
        a.bodyPitch = 14.0f;
        a.legThick = 1.9f;
        a.footLen = 3.0f;
        a.armLen = 3.0f;
        a.armThick = 0.7f;
        a.clawLen = 0.8f;
        a.fingers = 3;
        a.neckLen = 4.0f;
        a.neckThick = 2.6f;
        a.neckPitch = 30.0f;
        a.headPitch = -8.0f;
        a.head = HeadStyle::Croc;
        a.headSize = {4.6f, 2.3f, 2.1f};
        a.toothSize = 0.38f;
        a.teeth = 8;
        a.tailSegs = 6;
        a.tailLen = 14.0f;
        a.tailThick = 3.0f;
        a.tailDroop = 1.0f;
        a.targetHeight = 22.0f;
        d[5] = {"Spino",
                a,
                {{0.27f, 0.48f, 0.55f},
                 {0.85f, 0.82f, 0.7f},
                 {0.88f, 0.3f, 0.2f},
                 {0.15f, 0.15f, 0.15f},
                 {1.0f, 0.9f, 0.3f}},
                170.0f,
                20.0f,
                spinoDetails};
    }
    {  // 6: armour and a club tail
        Anatomy a = quad();
        a.hipY = 4.0f;
        a.body = {13.0f, 6.0f, 9.0f};
        a.bodyOffset = {0.0f, 1.2f, 0.0f};
        a.bodyPitch = 0.0f;
        a.hipWidth = 0.7f;
        a.legThick = 2.2f;
        a.frontThick = 2.0f;
        a.neckLen = 1.5f;
        a.neckThick = 3.5f;
        a.neckPitch = -5.0f;
        a.headPitch = 0.0f;
        a.headSize = {3.8f, 2.4f, 3.4f};
        a.tailSegs = 5;
        a.tailLen = 11.0f;
        a.tailThick = 2.6f;
        a.tailDroop = -1.0f;
        a.targetHeight = 16.0f;
        a.gait = 0.9f;
        d[6] = {"Ankylo",
                a,
                {{0.62f, 0.5f, 0.33f},
                 {0.86f, 0.76f, 0.55f},
                 {0.42f, 0.32f, 0.22f},
                 {0.2f, 0.15f, 0.1f},
                 {0.9f, 0.6f, 0.15f}},
                200.0f,
                18.0f,
                ankyloDetails};
    }
    {  // 7: crested duck-bill
        Anatomy a = biped();
        a.hipY = 8.0f;
        a.body = {11.0f, 6.5f, 5.2f};
        a.bodyOffset = {1.0f, 1.0f, 0.0f};
        a.bodyPitch = 20.0f;
        a.legThick = 2.0f;
        a.footLen = 2.6f;
        a.armLen = 3.6f;
        a.armThick = 0.8f;
        a.clawLen = 0.35f;
        a.fingers = 3;
        a.neckLen = 3.5f;
        a.neckThick = 2.6f;
        a.neckPitch = 35.0f;
        a.headPitch = -20.0f;
        a.head = HeadStyle::DuckBill;
        // With a length of 4.0 the crest runs 6.0 back and 1.8 up from its base, and the height of
        // 2.2 makes it 1.1 thick.
        a.headSize = {4.0f, 2.2f, 2.2f};
        a.tailSegs = 6;
        a.tailLen = 12.0f;
        a.tailThick = 3.3f;
        a.tailDroop = 1.0f;
        a.targetHeight = 20.0f;
        d[7] = {
            "Parasaur",
            a,
            {{0.35f, 0.6f, 0.45f}, {0.95f, 0.86f, 0.5f}, {0.95f, 0.5f, 0.2f}, {0.2f, 0.18f, 0.12f}, {0.9f, 0.7f, 0.2f}},
            140.0f,
            12.0f,
            parasaurDetails};
    }
    {  // 8: horned carnivore
        Anatomy a = biped();
        a.hipY = 9.0f;
        a.body = {10.0f, 5.0f, 4.2f};
        a.bodyOffset = {1.0f, 1.0f, 0.0f};
        a.bodyPitch = 10.0f;
        a.legThick = 1.9f;
        a.footLen = 3.0f;
        a.armLen = 1.2f;
        a.armThick = 0.5f;
        a.clawLen = 0.25f;
        a.fingers = 3;
        a.neckLen = 3.0f;
        a.neckThick = 2.8f;
        a.neckPitch = 30.0f;
        // headPitch is not set here, nor in design 12, so both keep Anatomy's default.
        a.headSize = {4.2f, 3.2f, 2.6f};
        a.toothSize = 0.45f;
        a.teeth = 5;
        a.tailSegs = 6;
        a.tailLen = 12.0f;
        a.tailThick = 3.2f;
        a.tailDroop = 0.0f;
        a.targetHeight = 17.0f;
        a.gait = 1.1f;
        d[8] = {
            "Carno",
            a,
            {{0.72f, 0.24f, 0.2f}, {0.92f, 0.78f, 0.6f}, {0.28f, 0.1f, 0.1f}, {0.15f, 0.1f, 0.1f}, {1.0f, 0.95f, 0.3f}},
            150.0f,
            20.0f,
            carnoDetails};
    }
    {  // 9: dome-head
        Anatomy a = biped();
        a.hipY = 7.0f;
        a.body = {9.0f, 5.0f, 4.2f};
        a.bodyOffset = {0.8f, 1.0f, 0.0f};
        a.bodyPitch = 8.0f;
        a.legThick = 1.7f;
        a.footLen = 2.4f;
        a.armLen = 1.8f;
        a.armThick = 0.5f;
        a.clawLen = 0.3f;
        a.fingers = 3;
        a.neckLen = 3.0f;
        a.neckThick = 2.2f;
        a.neckPitch = 30.0f;
        a.headPitch = -15.0f;
        a.head = HeadStyle::Beak;
        a.headSize = {3.2f, 2.4f, 2.2f};
        a.tailSegs = 6;
        a.tailLen = 10.0f;
        a.tailThick = 2.6f;
        a.tailDroop = 1.0f;
        a.targetHeight = 16.0f;
        d[9] = {"Pachy",
                a,
                {{0.38f, 0.42f, 0.72f},
                 {0.88f, 0.86f, 0.8f},
                 {0.92f, 0.75f, 0.42f},
                 {0.2f, 0.18f, 0.2f},
                 {0.95f, 0.6f, 0.2f}},
                130.0f,
                14.0f,
                pachyDetails};
    }
    {  // 10: frilled spitter
        Anatomy a = biped();
        a.hipY = 7.5f;
        a.body = {8.5f, 4.0f, 3.4f};
        a.bodyOffset = {0.8f, 0.8f, 0.0f};
        a.bodyPitch = 14.0f;
        a.legThick = 1.4f;
        a.footLen = 2.5f;
        a.armLen = 2.4f;
        a.armThick = 0.5f;
        a.clawLen = 0.5f;
        a.fingers = 3;
        a.neckLen = 3.5f;
        a.neckThick = 1.8f;
        a.neckPitch = 40.0f;
        a.headPitch = -12.0f;
        a.headSize = {3.6f, 1.8f, 1.6f};
        a.toothSize = 0.28f;
        a.teeth = 6;
        a.tailSegs = 6;
        a.tailLen = 11.0f;
        a.tailThick = 2.3f;
        a.tailDroop = 0.0f;
        a.targetHeight = 16.5f;
        a.gait = 1.05f;
        d[10] = {"Dilo",
                 a,
                 {{0.6f, 0.72f, 0.3f},
                  {0.95f, 0.92f, 0.7f},
                  {0.92f, 0.28f, 0.28f},
                  {0.15f, 0.15f, 0.1f},
                  {0.95f, 0.4f, 0.1f}},
                 120.0f,
                 15.0f,
                 diloDetails};
    }
    {  // 11: crocodile snout
        Anatomy a = biped();
        a.hipY = 7.5f;
        a.body = {12.0f, 5.0f, 4.5f};
        a.bodyOffset = {1.0f, 0.8f, 0.0f};
        a.bodyPitch = 6.0f;
        a.legThick = 1.9f;
        a.footLen = 2.8f;
        a.armLen = 3.0f;
        a.armThick = 0.8f;
        a.clawLen = 1.4f;
        a.fingers = 2;
        a.neckLen = 4.0f;
        a.neckThick = 2.4f;
        a.neckPitch = 18.0f;
        a.headPitch = -6.0f;
        a.head = HeadStyle::Croc;
        a.headSize = {4.5f, 2.0f, 1.8f};
        a.toothSize = 0.32f;
        a.teeth = 9;
        a.tailSegs = 6;
        a.tailLen = 13.0f;
        a.tailThick = 3.0f;
        a.tailDroop = 2.0f;
        a.targetHeight = 17.0f;
        d[11] = {"Bary",
                 a,
                 {{0.45f, 0.52f, 0.3f},
                  {0.9f, 0.85f, 0.65f},
                  {0.3f, 0.45f, 0.6f},
                  {0.15f, 0.12f, 0.1f},
                  {0.95f, 0.85f, 0.2f}},
                 150.0f,
                 18.0f,
                 baryDetails};
    }
    {  // 12: the giant carnivore
        Anatomy a = biped();
        a.hipY = 9.5f;
        a.body = {16.0f, 7.0f, 6.0f};
        a.bodyOffset = {1.5f, 1.2f, 0.0f};
        a.bodyPitch = 8.0f;
        a.legThick = 2.6f;
        a.footLen = 3.6f;
        a.armLen = 3.0f;
        a.armThick = 0.8f;
        a.clawLen = 0.7f;
        a.fingers = 3;
        a.neckLen = 3.5f;
        a.neckThick = 3.8f;
        a.neckPitch = 24.0f;
        a.headSize = {7.0f, 3.4f, 2.8f};
        a.toothSize = 0.6f;
        a.teeth = 7;
        a.tailSegs = 6;
        a.tailLen = 18.0f;
        a.tailThick = 4.4f;
        a.tailDroop = 2.0f;
        a.targetHeight = 24.0f;
        d[12] = {"Giga",
                 a,
                 {{0.45f, 0.47f, 0.52f},
                  {0.82f, 0.8f, 0.75f},
                  {0.2f, 0.25f, 0.35f},
                  {0.12f, 0.12f, 0.14f},
                  {1.0f, 0.3f, 0.1f}},
                 200.0f,
                 25.0f,
                 gigaDetails};
    }
    {  // 13: the long claws
        Anatomy a = biped();
        a.hipY = 8.5f;
        a.body = {9.0f, 8.0f, 6.0f};
        a.bodyOffset = {0.5f, 2.2f, 0.0f};
        a.bodyPitch = 45.0f;
        a.legThick = 2.2f;
        a.footLen = 2.4f;
        a.armLen = 5.0f;
        a.armThick = 0.9f;
        a.clawLen = 4.0f;
        a.fingers = 3;
        // therizinoDetails() assumes this value when spacing the neck tufts: two segments of 3.5,
        // with tufts at 1.05 and 2.8 along each.
        a.neckSegs = 2;
        a.neckLen = 7.0f;
        a.neckThick = 2.0f;
        a.neckPitch = 30.0f;
        a.neckCurve = 15.0f;
        a.headPitch = -10.0f;
        a.head = HeadStyle::Beak;
        a.headSize = {2.8f, 1.7f, 1.6f};
        a.tailSegs = 4;
        a.tailLen = 6.0f;
        a.tailThick = 2.8f;
        a.tailDroop = 8.0f;
        a.targetHeight = 22.0f;
        a.gait = 0.9f;
        d[13] = {"Therizino",
                 a,
                 {{0.76f, 0.5f, 0.3f},
                  {0.96f, 0.92f, 0.82f},
                  {0.38f, 0.24f, 0.16f},
                  {0.2f, 0.15f, 0.1f},
                  {0.3f, 0.7f, 0.9f}},
                 160.0f,
                 18.0f,
                 therizinoDetails};
    }
    {  // 14: spiky frill and a long nose horn
        Anatomy a = quad();
        a.hipY = 5.5f;
        a.body = {11.5f, 7.0f, 6.5f};
        a.bodyOffset = {0.0f, 1.5f, 0.0f};
        a.bodyPitch = 2.0f;
        a.legThick = 2.3f;
        a.frontThick = 2.1f;
        a.shoulderX = 0.32f;
        a.shoulderY = -0.1f;
        a.neckLen = 2.0f;
        a.neckThick = 3.8f;
        a.neckPitch = 5.0f;
        a.headPitch = -12.0f;
        // Sets the nose horn to 0.85 x 5.0 = 4.25 and the frill to 5.44 high by 5.4 wide, almost
        // round.
        a.headSize = {5.0f, 3.2f, 3.0f};
        a.tailSegs = 4;
        a.tailLen = 8.0f;
        a.tailThick = 3.4f;
        a.tailDroop = 4.0f;
        a.targetHeight = 16.0f;
        d[14] = {"Styraco",
                 a,
                 {{0.84f, 0.68f, 0.36f},
                  {0.96f, 0.9f, 0.74f},
                  {0.58f, 0.3f, 0.2f},
                  {0.25f, 0.18f, 0.1f},
                  {0.95f, 0.7f, 0.2f}},
                 180.0f,
                 20.0f,
                 styracoDetails};
    }
    return d;
}

}  // namespace

const Design& design(int index) {
    // Built once, on the first call, and kept until the program ends, so returned references stay
    // valid. C++ guarantees that concurrent first calls build it just once.
    static const std::array<Design, kDinoCount> designs = makeDesigns();
    // index must be 0 to kDinoCount - 1. It is not checked, and the cast would turn a negative
    // value into a huge offset.
    return designs[static_cast<std::size_t>(index)];
}

}  // namespace content::dinos
