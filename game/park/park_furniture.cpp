/*
 * Builds the contents of the park's room out of simple coloured shapes, with sizes and places
 * written straight into the code. The three public functions take the room's transform. Most
 * groups hang from a pivot of their own, so their parts are placed relative to it and move
 * together. Boxes and flat quads are collected in a RoomMesh and attached with AddTo once the last
 * is in, while round parts go through AddPart. Small variations come from Hash01 of fixed
 * integers, so no random state is kept. The lamps here only look lit: the Light components are
 * made by buildLights in park_room.cpp.
 */
#include "game/park/park_furniture.h"

#include "engine/core/game_object.h"
#include "game/content/props.h"
#include "game/content/shapes.h"
#include "game/park/park_room.h"
#include "game/park/room_mesh.h"

#include <fmt/format.h>

#include <array>
#include <cmath>

namespace game {
using content::AddPart;
using content::AddPivot;
using content::Ellipsoid;
using content::Hash01;
using content::Lathe;
using content::Lit;
using content::Rgb;
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {
const Color kWood = Rgb(150, 98, 58), kWoodDark = Rgb(110, 70, 42), kPaint = Rgb(250, 246, 236);
// books picks from these by an index of 0 to 7. Its factor of 7.99 is tied to the eight entries,
// so with fewer of them the index would run past the end.
const std::array kBookColours{Rgb(178, 64, 56), Rgb(60, 96, 140), Rgb(222, 170, 70), Rgb(86, 128, 92),
                              Rgb(150, 90, 140), Rgb(236, 222, 196), Rgb(200, 110, 70), Rgb(70, 70, 84)};

// Makes a flat round or oval slab standing on y = 0 with its top face at `height`. The profile
// pairs are radius then height, from the top centre over the rim to the bottom centre. The
// profile's radius ends at 1, so rx and rz act as the real half-widths: 1.6 and 1.1 give an oval
// 3.2 by 2.2.
std::shared_ptr<engine::Mesh> disc(const std::string& name, float rx, float rz, float height) {
    return Lathe(name, {{0, height}, {1, height}, {1, height}, {1, 0}, {1, 0}, {0, 0}}, 40, rx, rz);
}

// A row of books standing from x0 towards +x on a shelf whose top is at y, spines facing the room.
float books(RoomMesh& m, float x0, float x1, float y, float zFront, int seed) {
    float x = x0;
    for (int k = 0; x < x1; ++k) {
        // The last number in each Hash01 call separates the width, height, depth and colour of a
        // book, so they vary independently. The seed sets one row apart from another. A hash of
        // 0.5 gives a book 0.0475 wide and 0.22 high.
        const float w = 0.03f + Hash01(k, seed, 41) * 0.035f, h = 0.17f + Hash01(k, seed, 42) * 0.1f;
        const float d = 0.14f + Hash01(k, seed, 43) * 0.04f;
        // Checked before the box is added, so a book that would cross x1 is dropped and the row
        // ends a little short rather than running into what stands beside it.
        if (x + w > x1) break;
        // The factor 7.99 rather than 8 keeps a hash of exactly 1 on index 7, the last colour.
        const Color c = kBookColours[static_cast<size_t>(Hash01(k, seed, 44) * 7.99f)];
        // Box takes a centre and full sizes, hence the halves. Adding d / 2 lines up the spines at
        // zFront and lets the differing depths show only at the back.
        m.Box({x + w / 2, y + h / 2, zFront + d / 2}, {w, h, d}, c);
        x += w + 0.004f;
    }
    // One gap past the last book, or x0 itself when none fitted. The callers here ignore it.
    return x;
}

// A terracotta pot with a round bush of leaves.
void pottedPlant(Transform* parent, const std::string& name, Vector3 at, float scale) {
    // `at` is the point the pot stands on. With the foliage the plant reaches 0.44 * scale high
    // and 0.15 * scale to each side, which is the room to leave for it under a shelf.
    GameObject* plant = AddPivot(parent, name, at);
    AddPart(plant->transform(), "Pot",
            Lathe(name + "Pot", {{0, 0.02f}, {0.08f * scale, 0.02f}, {0.1f * scale, 0.16f * scale}, {0.11f * scale, 0.16f * scale},
                                 {0.11f * scale, 0.14f * scale}, {0.075f * scale, 0}, {0.075f * scale, 0}, {0, 0}}, 16),
            Lit(Rgb(196, 110, 72), "Pot"));
    const Color leafA = Rgb(86, 150, 80), leafB = Rgb(60, 120, 64);
    // The first leaf ball sits in the middle and the other six stand around it, 0.9 radians apart
    // on three height levels. At scale 0.7, k = 4 lands at angle 3.6 and height (0.24 + 0.05) *
    // 0.7 = 0.203.
    for (int k = 0; k < 7; ++k) {
        const float a = static_cast<float>(k) * 0.9f;
        const float r = k == 0 ? 0 : 0.07f * scale;
        AddPart(plant->transform(), fmt::format("Leaves_{}", k), Ellipsoid(name + "Leaf", Vector3{0.08f * scale, 0.1f * scale, 0.08f * scale}, {0, 0, 0}, 6, 8),
                Lit(k % 2 ? leafA : leafB, "Leaf"), {r * std::cos(a), (0.24f + (k % 3) * 0.05f) * scale, r * std::sin(a)});
    }
}

// The sofa faces -z, towards the viewer, with its pivot on the floor. The heights stack up from
// there: feet to 0.08, base to 0.32, seat cushions to 0.46. The back ends at local z 0.43, so 2 cm
// stay free before the wall, and a change to one layer has to be carried through those above it.
void buildSofa(Transform* room) {
    GameObject* sofa = AddPivot(room, "Sofa", {1.35f, 0, kParkRoomBack - 0.45f});
    RoomMesh m("SofaBody");
    const Color fabric = Rgb(70, 124, 128), shade = Rgb(56, 104, 108), light = Rgb(84, 142, 146);
    for (float x : {-0.92f, 0.92f})
        for (float z : {-0.36f, 0.36f}) m.Box({x, 0.04f, z}, {0.06f, 0.08f, 0.06f}, kWoodDark);
    m.Box({0, 0.2f, 0}, {2.0f, 0.24f, 0.86f}, shade);                        // base
    m.Box({0, 0.6f, 0.32f}, {1.7f, 0.56f, 0.22f}, shade);                    // back
    for (float x : {-0.91f, 0.91f}) m.Box({x, 0.42f, 0}, {0.2f, 0.44f, 0.86f}, fabric);  // arms
    for (float x : {-0.42f, 0.42f}) {
        m.Box({x, 0.39f, -0.06f}, {0.8f, 0.14f, 0.66f}, light);              // seat cushions
        m.Box({x, 0.66f, 0.17f}, {0.8f, 0.4f, 0.14f}, fabric);               // back cushions
    }
    m.AddTo(sofa->transform());
    AddPart(sofa->transform(), "Pillow_L", Ellipsoid("SofaPillow", {0.17f, 0.15f, 0.06f}, {0, 0, 0}, 8, 12), Lit(Rgb(236, 176, 66), "PillowMustard"),
            {-0.6f, 0.62f, 0.04f}, {-12, 0, 14});
    AddPart(sofa->transform(), "Pillow_R", Ellipsoid("SofaPillow", {0.17f, 0.15f, 0.06f}, {0, 0, 0}, 8, 12), Lit(Rgb(226, 118, 98), "PillowCoral"),
            {0.6f, 0.62f, 0.04f}, {-12, 0, -10});
    // A knitted throw over the right arm.
    RoomMesh throwRug("SofaThrow");
    // The arm's top is at 0.64, so this piece rests exactly on it, and the next one hangs down the
    // arm's outer side.
    throwRug.Box({0.91f, 0.655f, -0.05f}, {0.24f, 0.03f, 0.5f}, Rgb(244, 228, 200));
    throwRug.Box({1.02f, 0.45f, -0.05f}, {0.03f, 0.4f, 0.5f}, Rgb(244, 228, 200));
    // The stripes stand 6 mm out from the hanging piece. Flush with it, they would share its
    // surface and flicker.
    for (int k = 0; k < 4; ++k) throwRug.Box({1.035f, 0.45f, -0.25f + 0.13f * static_cast<float>(k)}, {0.012f, 0.4f, 0.03f}, Rgb(214, 120, 96));
    throwRug.AddTo(sofa->transform());
}

// The pivot is at the room's origin, so everything below is in room coordinates. In the loop y is
// a board's top face, and the same 1.42 and 1.82 are used again for the things standing on the
// boards.
void buildShelves(Transform* room) {
    GameObject* shelves = AddPivot(room, "Shelves", {0, 0, 0});
    RoomMesh m("ShelfBoards");
    const float x0 = 0.5f, x1 = 2.2f, depth = 0.22f;
    for (float y : {1.42f, 1.82f}) {
        m.Box({(x0 + x1) / 2, y - 0.02f, kParkRoomBack - depth / 2}, {x1 - x0, 0.04f, depth}, kWood);
        for (float x : {x0 + 0.15f, x1 - 0.15f}) m.Box({x, y - 0.08f, kParkRoomBack - 0.06f}, {0.025f, 0.1f, 0.1f}, Rgb(60, 52, 48));  // brackets
    }
    // The front of the books is 3 cm behind the board's edge, and the deepest book, 0.18, still
    // ends 1 cm before the wall. This row stops by x = 1.25, which leaves space for the plant at
    // 1.5 and the photo from 1.79.
    books(m, x0 + 0.05f, x0 + 0.75f, 1.42f, kParkRoomBack - 0.19f, 1);
    books(m, x0 + 0.7f, x1 - 0.08f, 1.82f, kParkRoomBack - 0.19f, 2);
    // A framed photo on the lower shelf.
    m.Box({x1 - 0.3f, 1.55f, kParkRoomBack - 0.08f}, {0.22f, 0.26f, 0.02f}, Rgb(236, 232, 224));
    // The print stands 4 mm in front of the frame's face so that the frame doesn't cover it.
    m.Box({x1 - 0.3f, 1.555f, kParkRoomBack - 0.092f}, {0.16f, 0.2f, 0.004f}, Rgb(130, 170, 200));
    m.AddTo(shelves->transform());
    pottedPlant(shelves->transform(), "ShelfPlant", {x0 + 1.0f, 1.42f, kParkRoomBack - 0.11f}, 0.7f);
    // A little china cat keeps watch on the upper shelf.
    GameObject* figurine = AddPivot(shelves->transform(), "ChinaCat", {x0 + 0.3f, 1.82f, kParkRoomBack - 0.1f});
    auto china = Lit(Rgb(250, 250, 246), "China");
    AddPart(figurine->transform(), "Body", Ellipsoid("ChinaBody", {0.05f, 0.07f, 0.045f}, {0, 0.07f, 0}, 8, 10), china);
    AddPart(figurine->transform(), "Head", Ellipsoid("ChinaHead", {0.04f, 0.035f, 0.035f}, {0, 0, 0}, 8, 10), china, {0, 0.16f, -0.01f});
    for (float x : {-0.022f, 0.022f})
        AddPart(figurine->transform(), x < 0 ? "Ear_L" : "Ear_R", content::Cone("ChinaEar", 0.014f, 0.03f, 6), china, {x, 0.185f, -0.01f});
}

void buildBookcase(Transform* room) {
    GameObject* bookcase = AddPivot(room, "Bookcase", {3.75f, 0, kParkRoomBack - 0.18f});
    RoomMesh m("BookcaseBody");
    const float w = 1.1f, h = 1.95f, d = 0.34f;
    m.Box({0, h / 2, 0.01f}, {w, h, 0.02f}, kWoodDark);                       // back panel
    for (float x : {-w / 2, w / 2}) m.Box({x, h / 2, 0}, {0.04f, h, d}, kWood);  // sides
    for (int k = 0; k < 5; ++k) {
        // The board centres come out at 0.04, 0.51, 0.98, 1.45 and 1.92. That leaves 0.43 between
        // neighbours, enough for the tallest book at 0.27. The fifth board lies just under the
        // top, so it gets no books.
        const float y = 0.04f + static_cast<float>(k) * 0.47f;
        m.Box({0, y, 0}, {w, 0.04f, d}, kWood);
        // The second shelf's row stops 0.35 early, at x = 0.14, to make room for the plant placed
        // below at x = 0.32. Move that plant to another shelf and the k == 1 case must follow.
        // Adding k to the seed makes each shelf's row different.
        if (k < 4) books(m, -w / 2 + 0.04f, w / 2 - 0.06f - (k == 1 ? 0.35f : 0), y + 0.02f, -0.1f, 10 + k);
    }
    m.Box({0, h, 0}, {w + 0.06f, 0.04f, d + 0.04f}, kWood);                  // top
    m.AddTo(bookcase->transform());
    // Height 0.53 is the second board's centre, 0.51, plus half its thickness. The yarn's 1.97
    // follows in the same way from the bookcase top.
    pottedPlant(bookcase->transform(), "BookcasePlant", {0.32f, 0.53f, 0}, 0.6f);
    content::BuildYarnBall(*AddPivot(bookcase->transform(), "YarnBasket", {0.1f, 1.97f, 0}));
}

void buildCatTree(Transform* room) {
    GameObject* tree = AddPivot(room, "CatTree", {-3.45f, 0, kParkRoomBack - 0.55f});
    Transform* t = tree->transform();
    RoomMesh m("CatTreeCarpet");
    const Color carpet = Rgb(214, 184, 150), carpetDark = Rgb(186, 152, 118);
    m.Box({0, 0.04f, 0}, {0.85f, 0.08f, 0.75f}, carpetDark);
    m.Box({-0.16f, 0.3f, 0.05f}, {0.46f, 0.44f, 0.5f}, carpet);              // the cubby
    m.Box({-0.16f, 0.54f, 0.05f}, {0.52f, 0.04f, 0.56f}, carpetDark);
    m.Box({0.2f, 1.02f, -0.05f}, {0.5f, 0.05f, 0.46f}, carpetDark);          // middle platform
    m.Box({-0.1f, 1.55f, 0.02f}, {0.56f, 0.05f, 0.52f}, carpetDark);         // top platform
    m.AddTo(t);
    // The cubby's round door.
    AddPart(t, "CubbyDoor", content::Cylinder("CubbyDoor", 0.13f, 0.01f, 20), Lit(Rgb(70, 50, 40), "CubbyDoor"), {-0.16f, 0.3f, -0.2f}, {-90, 0, 0});
    auto rope = Lit(Rgb(226, 206, 160), "SisalRope");
    // A cylinder starts at its position and grows upwards. The posts stand on the base at 0.08 and
    // end at 1.03 and 1.56, inside the middle and top platforms, so no gap shows if those heights
    // are kept together.
    AddPart(t, "Post_Front", content::Cylinder("SisalPostShort", 0.065f, 0.95f, 14), rope, {0.28f, 0.08f, -0.12f});
    AddPart(t, "Post_Back", content::Cylinder("SisalPostTall", 0.065f, 1.48f, 14), rope, {-0.02f, 0.08f, 0.2f});
    AddPart(t, "Bed", Lathe("CatTreeBed", {{0, 0.04f}, {0.17f, 0.04f}, {0.22f, 0.12f}, {0.26f, 0.09f}, {0.25f, 0}, {0.25f, 0}, {0, 0}}, 18),
            Lit(Rgb(196, 130, 150), "CatTreeBed"), {-0.1f, 1.575f, 0.02f});
    // A pompom on a string hangs from the middle platform.
    AddPart(t, "String", content::Limb("ToyString", -0.3f, 0.004f, 0.004f, 4), Lit(Rgb(240, 240, 230), "ToyString"), {0.4f, 1.0f, -0.22f});
    AddPart(t, "Pompom", Ellipsoid("Pompom", Vector3{0.045f}, {0, 0, 0}, 8, 10), Lit(Rgb(244, 96, 110), "Pompom"), {0.4f, 0.68f, -0.22f});
}

void buildLamps(Transform* room) {
    // A round side table with a lamp, right of the sofa.
    GameObject* table = AddPivot(room, "SideTable", {2.75f, 0, kParkRoomBack - 0.4f});
    auto wood = Lit(kWood, "TableWood");
    AddPart(table->transform(), "Top", content::Cylinder("SideTableTop", 0.28f, 0.04f, 24), wood, {0, 0.6f, 0});
    AddPart(table->transform(), "Stem", content::Cylinder("SideTableStem", 0.035f, 0.6f, 10), wood);
    AddPart(table->transform(), "Foot", content::Cylinder("SideTableFoot", 0.18f, 0.03f, 18), wood);
    AddPart(table->transform(), "LampBase", Lathe("LampVase", {{0, 0.3f}, {0.03f, 0.3f}, {0.05f, 0.22f}, {0.09f, 0.1f}, {0.06f, 0}, {0.06f, 0}, {0, 0}}, 16),
            Lit(Rgb(70, 110, 160), "LampVase"), {0, 0.64f, 0});
    auto shade = GlowMaterial(Rgb(255, 226, 170), "LampShade");
    // The shade's profile never reaches radius 0, so it stays open at the top and bottom. It
    // starts at 0.9, a little below the vase's top at 0.94.
    AddPart(table->transform(), "Shade", Lathe("LampShade", {{0.12f, 0.22f}, {0.12f, 0.22f}, {0.2f, 0}, {0.2f, 0}}, 20), shade, {0, 0.9f, 0});

    // A pendant over the rug, hung high enough to stay out of the home view.
    GameObject* pendant = AddPivot(room, "Pendant", {0, kParkRoomHeight, 0.9f});
    AddPart(pendant->transform(), "Cord", content::Limb("PendantCord", -0.3f, 0.008f, 0.008f, 5), Lit(Rgb(60, 50, 44), "PendantCord"));
    AddPart(pendant->transform(), "Shade", Lathe("PendantShade", {{0, 0.16f}, {0.05f, 0.16f}, {0.16f, 0.08f}, {0.22f, 0}, {0.22f, 0}}, 20),
            GlowMaterial(Rgb(250, 214, 150), "PendantShade"), {0, -0.44f, 0});

    // A floor lamp between the window and the cat tree.
    GameObject* lamp = AddPivot(room, "FloorLamp", {-2.4f, 0, kParkRoomBack - 0.3f});
    auto brass = Lit(Rgb(196, 160, 90), "Brass");
    AddPart(lamp->transform(), "Foot", content::Cylinder("FloorLampFoot", 0.16f, 0.03f, 18), brass);
    AddPart(lamp->transform(), "Pole", content::Cylinder("FloorLampPole", 0.018f, 1.45f, 8), brass);
    AddPart(lamp->transform(), "Shade", Lathe("FloorLampShade", {{0.14f, 0.28f}, {0.14f, 0.28f}, {0.24f, 0}, {0.24f, 0}}, 20),
            GlowMaterial(Rgb(255, 232, 186), "FloorLampShade"), {0, 1.38f, 0});
}

// A reading corner at the front right, out of the home view: an armchair, a pouf, a rug.
void buildReadingCorner(Transform* room) {
    // The chair is modelled facing -z like the sofa. The yaw of 139 turns it towards the middle of
    // the room, and the rug, pouf and plant turn with it because they share the pivot.
    GameObject* corner = AddPivot(room, "ReadingCorner", {3.55f, 0, -4.1f}, {0, 139, 0});
    RoomMesh m("Armchair");
    const Color fabric = Rgb(214, 150, 84), shade = Rgb(186, 124, 66);
    for (float x : {-0.36f, 0.36f})
        for (float z : {-0.32f, 0.32f}) m.Box({x, 0.05f, z}, {0.05f, 0.1f, 0.05f}, kWoodDark);
    m.Box({0, 0.24f, 0}, {0.86f, 0.28f, 0.8f}, shade);
    m.Box({0, 0.42f, -0.04f}, {0.6f, 0.1f, 0.64f}, fabric);                  // cushion
    m.Box({0, 0.72f, 0.33f}, {0.86f, 0.7f, 0.16f}, fabric);                  // back
    for (float x : {-0.38f, 0.38f}) m.Box({x, 0.5f, -0.02f}, {0.12f, 0.3f, 0.76f}, fabric);  // arms
    m.AddTo(corner->transform());
    AddPart(corner->transform(), "CornerRug", disc("CornerRug", 0.7f, 0.7f, 0.004f), Lit(Rgb(120, 150, 170), "CornerRug"), {0, 0, -0.3f});
    AddPart(corner->transform(), "Pouf", content::Cylinder("Pouf", 0.22f, 0.3f, 20), Lit(Rgb(150, 112, 170), "Pouf"), {0.1f, 0, -0.75f});
    pottedPlant(corner->transform(), "CornerPlant", {-0.75f, 0, 0.25f}, 1.6f);
}

void buildPictures(Transform* room) {
    RoomMesh m("Pictures");
    const Color frame = Rgb(120, 80, 50);
    // A sunset over hills, left of the window.
    const Vector3 a{-3.0f, 1.62f, kParkRoomBack - 0.015f};
    m.Box(a, {0.56f, 0.44f, 0.03f}, frame);
    const std::array<Color, 4> sunset{Rgb(250, 200, 140), Rgb(246, 170, 120), Rgb(230, 130, 110), Rgb(120, 150, 100)};
    // The bands are laid from the top down, each starting where the last ended: k = 0 covers 0.08
    // to 0.17 and k = 3 covers -0.19 to -0.1. An offset of -0.016 puts them 1 mm before the
    // frame's face. A quad with edges along +x and then +y faces -z; swapping the edges would turn
    // it to the wall.
    for (int k = 0; k < 4; ++k)
        m.Quad(a + Vector3{-0.23f, 0.17f - 0.09f * static_cast<float>(k + 1), -0.016f}, {0.46f, 0, 0}, {0, 0.09f, 0}, sunset[static_cast<size_t>(k)]);
    m.Quad(a + Vector3{-0.23f, -0.19f, -0.016f}, {0.46f, 0, 0}, {0, 0.02f, 0}, Rgb(100, 130, 86));
    // A paw print on cream, above the sofa's left end.
    const Vector3 b{0.75f, 2.2f, kParkRoomBack - 0.015f};
    m.Box(b, {0.34f, 0.34f, 0.03f}, Rgb(240, 236, 226));
    m.Quad(b + Vector3{-0.14f, -0.14f, -0.016f}, {0.28f, 0, 0}, {0, 0.28f, 0}, Rgb(246, 222, 206));
    m.AddTo(room);
    auto ink = Lit(Rgb(200, 110, 90), "PawInk");
    auto pad = Ellipsoid("PawPad", {0.05f, 0.04f, 0.005f}, {0, 0, 0}, 6, 10), toe = Ellipsoid("PawToe", {0.022f, 0.026f, 0.005f}, {0, 0, 0}, 6, 8);
    AddPart(room, "PawPad", pad, ink, b + Vector3{0, -0.04f, -0.02f});
    const Vector2 toes[4] = {{-0.065f, 0.03f}, {-0.024f, 0.07f}, {0.024f, 0.07f}, {0.065f, 0.03f}};
    // The four toes share one mesh and one material, and only their places differ.
    for (int k = 0; k < 4; ++k) AddPart(room, fmt::format("PawToe_{}", k), toe, ink, b + Vector3{toes[k].x, toes[k].y, -0.02f});
}

void buildRug(Transform* room) {
    // The rug shares its centre with the cats' wander area, so the two move together. The area's
    // corners, 0.9 and 0.7 from the centre, lie inside the outer oval: (0.9 / 1.6)² + (0.7 / 1.1)²
    // is about 0.72, below 1.
    GameObject* rug = AddPivot(room, "Rug", {kParkMoveAreaCentre.x, 0, kParkMoveAreaCentre.z});
    const struct {
        float rx, rz, h;
        Color c;
    } rings[] = {
        {1.6f, 1.1f, 0.004f, Rgb(190, 92, 70)},
        {1.48f, 1.0f, 0.006f, Rgb(242, 214, 170)},
        {1.4f, 0.93f, 0.008f, Rgb(206, 118, 98)},
        {0.95f, 0.62f, 0.01f, Rgb(236, 170, 120)},
        {0.5f, 0.32f, 0.012f, Rgb(246, 224, 186)},
    };
    int k = 0;
    // The discs are full ones laid over each other, so each must be smaller and higher than the
    // one before. The 2 mm steps decide which colour shows, and equal heights would make them
    // flicker.
    for (const auto& r : rings) {
        AddPart(rug->transform(), fmt::format("Ring_{}", k), disc(fmt::format("RugRing{}", k), r.rx, r.rz, r.h), Lit(r.c, "RugWool"));
        ++k;
    }
}
}  // namespace

namespace {
// A window whose glass faces the room along the pivot's −z, `w` wide, with its curtains.
Transform* windowAt(Transform* room, const std::string& name, Vector3 at, float yaw, float w) {
    // `at` lies on the wall's surface at floor level, as y0 and y1 are heights above the floor. No
    // hole is cut in the wall, so the view is a picture a few millimetres in front of the paper.
    // It starts at 0.98, clear of the chair rail that ends at 0.93 and would otherwise stand in
    // front of it.
    GameObject* window = AddPivot(room, name, at, {0, yaw, 0});
    Transform* t = window->transform();
    const float y0 = 0.98f, y1 = 2.12f;
    // The view outside: a sky fading to the warm horizon and a line of green hills.
    RoomMesh sky("WindowView");
    const Color top = Rgb(150, 196, 236), horizon = Rgb(255, 220, 180);
    constexpr int kBands = 8;
    for (int k = 0; k < kBands; ++k) {
        const float f = static_cast<float>(k) / kBands;
        const float ya = y0 + (y1 - y0) * f, yb = y0 + (y1 - y0) * (f + 1.0f / kBands);
        // The square root lets the blue take over quickly above the horizon: a quarter of the way
        // up the mix is already half blue. The bottom band is the pure horizon colour, while the
        // top one reaches about 0.94 of the blue.
        sky.Quad({-w / 2, ya, -0.004f}, {w, 0, 0}, {0, yb - ya, 0}, Color::LerpUnclamped(horizon, top, std::sqrt(f)));
    }
    for (int k = 0; k < 10; ++k) {
        const float x = -w / 2 + w * static_cast<float>(k) / 10, h = 0.1f + 0.12f * (0.5f + 0.5f * std::sin(static_cast<float>(k) * 0.9f));
        // Ten strips side by side fill the width, between 0.1 and 0.22 high. They stand 2 mm
        // before the sky so that they hide its lowest part.
        sky.Quad({x, y0, -0.006f}, {w / 10, 0, 0}, {0, h, 0}, Color::LerpUnclamped(Rgb(120, 170, 110), Rgb(150, 190, 120), Hash01(k, 0, 51)));
    }
    sky.AddTo(t, {0, 0, 0}, GlowMaterial(Color::white(), "WindowView"));
    RoomMesh frame("WindowFrame");
    const float bar = 0.07f;
    // The side bars are longer than the glass by one bar at each end, so they fill the corners
    // beside the top bar.
    frame.Box({-w / 2 - bar / 2, (y0 + y1) / 2, -0.03f}, {bar, y1 - y0 + 2 * bar, 0.06f}, kPaint);
    frame.Box({w / 2 + bar / 2, (y0 + y1) / 2, -0.03f}, {bar, y1 - y0 + 2 * bar, 0.06f}, kPaint);
    frame.Box({0, y1 + bar / 2, -0.03f}, {w + 2 * bar, bar, 0.06f}, kPaint);
    // The sill's upper face is exactly at y0, which is the 0.98 that buildWindow uses to stand a
    // plant on it.
    frame.Box({0, y0 - 0.03f, -0.08f}, {w + 0.3f, 0.06f, 0.16f}, kPaint);    // the sill
    frame.Box({0, (y0 + y1) / 2, -0.02f}, {0.035f, y1 - y0, 0.03f}, kPaint);  // mullion
    frame.Box({0, y0 + (y1 - y0) * 0.62f, -0.02f}, {w, 0.035f, 0.03f}, kPaint);
    frame.AddTo(t);
    // Curtains gathered at both sides, hanging from a rod.
    auto cloth = Lit(Rgb(196, 86, 64), "Curtain"), clothShade = Lit(Rgb(170, 70, 54), "CurtainFold");
    for (float side : {-1.0f, 1.0f})
        for (int k = 0; k < 3; ++k) {
            // Folds 0.12 thick at steps of 0.09 overlap into one cloth. The first starts at the
            // edge of the glass: for w = 1.3 the folds are centred at 0.71, 0.8 and 0.89, within
            // the rod's end at 1.05.
            const float x = side * (w / 2 + 0.06f + 0.09f * static_cast<float>(k));
            AddPart(t, fmt::format("Curtain_{}_{}", side < 0 ? "L" : "R", k), content::Cylinder("CurtainFold", 0.06f, 1.78f, 10), k % 2 ? clothShade : cloth,
                    {x, 0.55f, -0.1f});
        }
    // A cylinder grows along its own y axis. The turn of -90 lays it along +x, so it is placed at
    // its left end rather than its middle.
    AddPart(t, "Rod", content::Cylinder("CurtainRod", 0.018f, w + 0.8f, 8), Lit(Rgb(90, 70, 50), "CurtainRod"), {-(w + 0.8f) / 2, 2.36f, -0.1f}, {0, 0, -90});
    return t;
}
}  // namespace

void buildWindow(Transform* room) {
    // The returned transform becomes the plant's parent, so the plant's place is measured from the
    // window and follows it.
    Transform* back = windowAt(room, "Window", {-1.25f, 0, kParkRoomBack}, 0, 1.3f);
    pottedPlant(back, "SillPlant", {0.38f, 0.98f, -0.09f}, 0.8f);
    // A second, narrower one in the left wall lights the front of the room.
    windowAt(room, "SideWindow", {-kParkRoomHalfWidth, 0, -1.6f}, -90, 1.0f);
}

// The order of these calls is free, as none of them looks up what another has built.
void buildFurniture(Transform* room) {
    buildRug(room);
    buildSofa(room);
    buildShelves(room);
    buildBookcase(room);
    buildCatTree(room);
    buildLamps(room);
    buildPictures(room);
    buildReadingCorner(room);
}

// The pivot is at the room's origin, so the places are room coordinates. Each item is centred
// outside the wander area, which spans x -0.9 to 0.9 and z -0.6 to 0.8; keep to that when adding
// or moving one, or the cats will walk through it.
void buildToys(Transform* room) {
    GameObject* toys = AddPivot(room, "Toys", {0, 0, 0});
    Transform* t = toys->transform();
    AddPart(t, "RedBall", Ellipsoid("ToyBall", Vector3{0.05f}, {0, 0, 0}, 10, 14), Lit(Rgb(226, 64, 60), "ToyBallRed"), {0.68f, 0.05f, -1.08f});
    AddPart(t, "BlueBall", Ellipsoid("ToyBall", Vector3{0.05f}, {0, 0, 0}, 10, 14), Lit(Rgb(70, 140, 226), "ToyBallBlue"), {-1.5f, 0.05f, -0.25f});
    // The ring has the ball's own radius and centre, so the outer half of its tube shows as a
    // raised stripe. Both places must change together.
    AddPart(t, "BlueBallStripe", content::Torus("ToyBallStripe", 0.05f, 0.008f, 20, 5), Lit(Rgb(250, 230, 90), "ToyBallStripe"), {-1.5f, 0.05f, -0.25f}, {70, 20, 0});
    content::BuildYarnBall(*AddPivot(t, "Yarn", {-0.66f, 0, -0.98f}));
    content::BuildYarnBall(*AddPivot(t, "YarnBack", {1.7f, 0, 0.95f}, {0, 40, 0}));
    // A grey toy mouse with pink ears and a long tail.
    GameObject* mouse = AddPivot(t, "ToyMouse", {0.12f, 0, -0.95f}, {0, 150, 0});
    auto grey = Lit(Rgb(150, 146, 150), "MouseFelt"), pink = Lit(Rgb(240, 160, 170), "MousePink");
    AddPart(mouse->transform(), "Body", Ellipsoid("MouseBody", {0.045f, 0.04f, 0.08f}, {0, 0.04f, 0}, 8, 12), grey);
    for (float x : {-0.025f, 0.025f})
        AddPart(mouse->transform(), x < 0 ? "Ear_L" : "Ear_R", Ellipsoid("MouseEar", {0.018f, 0.02f, 0.005f}, {0, 0, 0}, 6, 8), pink, {x, 0.075f, -0.045f});
    AddPart(mouse->transform(), "Nose", Ellipsoid("MouseNose", Vector3{0.008f}, {0, 0, 0}, 4, 6), pink, {0, 0.035f, -0.082f});
    // The tail grows along y and is tipped by 80 degrees towards +z, away from the nose, so it
    // rises slightly to its tip.
    AddPart(mouse->transform(), "Tail", content::Limb("MouseTail", 0.16f, 0.005f, 0.003f, 5), pink, {0, 0.02f, 0.075f}, {80, 0, 0});
    // Food and water on a mat by the cat tree, and a soft bed on the right.
    RoomMesh mat("FeedingMat");
    mat.Box({-2.45f, 0.004f, 0.95f}, {0.6f, 0.008f, 0.34f}, Rgb(120, 170, 150));
    mat.AddTo(t);
    // The bowls' height of 0.008 is the mat's upper face.
    content::BuildFoodBowl(*AddPivot(t, "FoodBowl", {-2.6f, 0.008f, 0.95f}));
    content::BuildFoodBowl(*AddPivot(t, "WaterBowl", {-2.3f, 0.008f, 0.95f}));
    GameObject* bed = AddPivot(t, "CatBed", {2.35f, 0, 0.75f});
    AddPart(bed->transform(), "Cushion", content::Torus("CatBedRim", 0.3f, 0.09f, 28, 10), Lit(Rgb(150, 112, 170), "CatBedRim"), {0, 0.09f, 0});
    // The disc's edge ends inside the thick rim, so no gap shows between them.
    AddPart(bed->transform(), "Middle", disc("CatBedMiddle", 0.3f, 0.3f, 0.06f), Lit(Rgb(240, 226, 236), "CatBedMiddle"));
    pottedPlant(t, "BigPlant", {4.05f, 0, 1.55f}, 1.9f);
}

}  // namespace game
