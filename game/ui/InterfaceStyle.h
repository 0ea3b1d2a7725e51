#pragma once
// The look of the game's own interface in one place: the palette, the shapes of its surfaces
// (rounded corners, soft shadows), how buttons show their states, the motion of windows and tiles,
// the reference screen the canvases scale from, the face and the text sizes the scene builders lay
// the screens out with. Change a value here and every screen that uses it follows.
//
// Not here: the colours of things in the world (props, tools, lights; they are materials, set where
// the scene is built), the designer values of components (a thermometer's warning colours, an
// upgrade card's affordable price colour: part of their behaviour), and the service stand-ins'
// dialogs, which play the platform's own sheets in its light style (engine/services/StandInScreens).
#include "engine/math/Math.h"

namespace InterfaceStyle {

using engine::Color;
using engine::Vector2;

// ---- palette -------------------------------------------------------------------------------
inline constexpr Color DARK{0.06f, 0.07f, 0.09f, 0.94f};  // windows and full screens
inline constexpr Color PANEL{0.12f, 0.14f, 0.18f, 0.92f}; // panels of the heads-up display
inline constexpr Color CARD{0.16f, 0.18f, 0.23f, 1};      // an upgrade card
inline constexpr Color TAB{0.2f, 0.23f, 0.29f, 1};        // a tab of the upgrades window
inline constexpr Color ACCENT{0.85f, 0.52f, 0.13f, 1};    // titles, the ad button, the chosen tab
inline constexpr Color TAB_SELECTED = ACCENT;
inline constexpr Color GOOD{0.24f, 0.62f, 0.33f, 1};  // continue, buy, survivors
inline constexpr Color BAD{0.72f, 0.2f, 0.18f, 1};    // the infected, penalties
inline constexpr Color MUTED{0.35f, 0.38f, 0.45f, 1}; // secondary buttons, empty seats
inline constexpr Color MARKER{0.98f, 0.8f, 0.2f, 1};  // the "!" disc over something to buy
inline constexpr Color MARKER_INK{0.1f, 0.08f, 0.05f, 1};
inline constexpr Color STAR_LIT = MARKER;
inline constexpr Color GOLD{0.98f, 0.86f, 0.35f, 1};       // money
inline constexpr Color REWARD_BACK{0.2f, 0.16f, 0.08f, 1}; // the day's reward line
inline constexpr Color ROW{1, 1, 1, 0.06f};                // a line of a list on a dark window
inline constexpr Color HARMLESS_TEXT{0.6f, 0.9f, 0.6f, 1};
inline constexpr Color DANGEROUS_TEXT{1, 0.55f, 0.5f, 1};
inline constexpr Color SIGN_TOOL_TEXT{0.7f, 0.76f, 0.85f, 1}; // which tool shows a symptom's sign
inline constexpr Color LOADING_BACK{0.04f, 0.05f, 0.07f, 1};
inline constexpr Color TITLE_BACK{0.02f, 0.02f, 0.03f, 0.9f}; // behind the day's title
inline constexpr Color LIST_BACK{0, 0, 0, 0.25f};             // a scrolling list's viewport
inline constexpr Color DIM{0, 0, 0, 0.6f};                    // over a paused game, under a question
inline constexpr Color PHOTO_FRAME{0.9f, 0.9f, 0.9f, 1};
inline constexpr Color LOCKED_COVER{0, 0, 0, 0.6f};  // over a tab whose feature is not owned
inline constexpr Color CLOSED_COVER{0, 0, 0, 0.85f}; // over an upgrade not on sale yet
inline constexpr Color PADLOCK{0.9f, 0.9f, 0.92f, 1};
inline constexpr Color JOYSTICK_RING{1, 1, 1, 0.5f};
inline constexpr Color JOYSTICK_KNOB{1, 1, 1, 0.7f};
inline constexpr Color TOUCH_AREA{1, 1, 1, 0};                   // takes presses, shows nothing
inline constexpr Color BAR_BUTTON{0.16f, 0.19f, 0.25f, 0.92f};   // the action bar's buttons
inline constexpr Color READOUT_BACK{0.03f, 0.06f, 0.04f, 0.85f}; // the thermometer's display

// ---- the screen ----------------------------------------------------------------------------
// Every canvas scales with the screen from this size, matching width and height halfway, so a
// window 900 units across fits a phone either way up (about 966 units across a 9:20 portrait
// screen, as many high on a 20:9 landscape one).
inline constexpr Vector2 REFERENCE_RESOLUTION{1920, 1080};
inline constexpr float MATCH_WIDTH_OR_HEIGHT = 0.5f;
inline constexpr float WINDOW_WIDTH = 900; // the widest a window is made
// The least height of a button: 9 mm on a 400-dpi phone 1080 pixels tall, the densest screen the
// game is laid out for (a canvas unit is 1.12 pixels there); on a 96-dpi computer screen it is 22 mm.
inline constexpr float TAP_MIN = 130;

// ---- text ----------------------------------------------------------------------------------
// Every text is set in the default face (Text::font empty: DejaVu Sans, with its bold and italic
// variants for markup) at one of these sizes, named by what the text is; no screen sets a size of its
// own. Canvas units, from the small print of a card up to the day's title: wide steps between
// roles that must read apart (caption, body, heading, headline, title), close ones between a body
// text and the buttons beside it; figures (counts, readings, money) sit a step or more above the
// words around them.
inline constexpr int TITLE_SIZE = 140;        // the day's title, the game's name while it loads
inline constexpr int FIGURE_LARGE_SIZE = 96;  // a results tile's big count
inline constexpr int HEADLINE_SIZE = 72;      // the results screen's title
inline constexpr int FIGURE_SIZE = 64;        // a count or reading a panel is for: the day's kills, a temperature
inline constexpr int HEADING_SIZE = 52;       // a window's title
inline constexpr int LARGE_SIZE = 44;         // money, a screen's description, a step control's + and -
inline constexpr int ACTION_SIZE = 40;        // the button that goes on: start the day, continue, the tools' actions
inline constexpr int BUTTON_SIZE = 36;        // any other button's label, a status in a button's place
inline constexpr int BODY_SIZE = 34;          // list entries, captions of a results tile, settings
inline constexpr int SMALL_SIZE = 30;         // hints, counters, the guide, small buttons
inline constexpr int CAPTION_SIZE = 24;       // a line under a name: which tool shows a sign, a card's name
inline constexpr int FINE_SIZE = 20;          // the small print of a card or tile: descriptions, symptom lists
// The whole scale, largest first.
inline constexpr int TYPE_SCALE[] = {TITLE_SIZE, FIGURE_LARGE_SIZE, HEADLINE_SIZE, FIGURE_SIZE,
                                     HEADING_SIZE, LARGE_SIZE, ACTION_SIZE, BUTTON_SIZE,
                                     BODY_SIZE, SMALL_SIZE, CAPTION_SIZE, FINE_SIZE};

// ---- shapes -----------------------------------------------------------------------------------
// The scene kit's Panel gives every panel the shape of its surface colour (ShapeOf), and
// MakeButton every button BUTTON_SHAPE: no screen sets corners or shadows itself. Shadows fall
// outside a panel's rectangle and never move what is in it; sizes are canvas units.
struct Shape {
    float cornerRadius = 0;
    Color shadow{0, 0, 0, 0};
    Vector2 shadowOffset{0, -6};
    float shadowSoftness = 16;
    float shade = 0; // the bottom edge this much darker than the top
    Color rim{1, 1, 1, 0}; // a fine light line just inside the edge
};
inline constexpr float ROUND = 10000; // corners of half the shorter side: a disc or a pill

inline constexpr Shape FLAT{};
inline constexpr Shape WINDOW_SHAPE{28, {0, 0, 0, 0.55f}, {0, -12}, 48, 0.08f, {1, 1, 1, 0.08f}}; // windows
inline constexpr Shape HUD_SHAPE{20, {0, 0, 0, 0.4f}, {0, -5}, 22, 0.1f, {1, 1, 1, 0.07f}}; // heads-up display
inline constexpr Shape CARD_SHAPE{18, {0, 0, 0, 0.35f}, {0, -4}, 16, 0.1f, {1, 1, 1, 0.06f}}; // cards, tabs
inline constexpr Shape TILE_SHAPE{24, {0, 0, 0, 0.45f}, {0, -8}, 28, 0.18f, {1, 1, 1, 0.14f}}; // results tiles
inline constexpr Shape BUTTON_SHAPE{18, {0, 0, 0, 0.45f}, {0, -6}, 16, 0.22f, {1, 1, 1, 0.18f}};
inline constexpr Shape ROW_SHAPE{12};         // a line of a list
inline constexpr Shape COVER_SHAPE{18};       // over a card or a tab: its corners
inline constexpr Shape FRAME_SHAPE{12};       // a seat's photo frame
inline constexpr Shape DISC_SHAPE{ROUND, {0, 0, 0, 0.35f}, {0, -3}, 10}; // markers, joystick, lamps

// The shape a panel of surface colour `color` takes; FLAT for colours that are not a surface
// (a photo's white, a touch area) and for the full-screen backgrounds.
constexpr Shape ShapeOf(Color color) {
    if (color == DARK) return WINDOW_SHAPE;
    if (color == PANEL || color == READOUT_BACK) return HUD_SHAPE;
    if (color == CARD || color == TAB || color == REWARD_BACK || color == BAR_BUTTON) return CARD_SHAPE;
    if (color == GOOD || color == BAD || color == MUTED || color == ACCENT) return TILE_SHAPE;
    if (color == ROW || color == LIST_BACK) return ROW_SHAPE;
    if (color == LOCKED_COVER || color == CLOSED_COVER) return COVER_SHAPE;
    if (color == PHOTO_FRAME) return FRAME_SHAPE;
    if (color == MARKER || color == JOYSTICK_RING || color == JOYSTICK_KNOB) return DISC_SHAPE;
    return FLAT;
}

// ---- button states ------------------------------------------------------------------------------
// Tints of a button's colour per state, and how fast one state's look turns into the next (real
// seconds). A pressed button darkens at once and its shadow sinks; a disabled one greys out flat;
// the one with the keyboard focus brightens inside a ring.
inline constexpr Color BUTTON_PRESSED{0.8f, 0.8f, 0.8f, 1};
inline constexpr Color BUTTON_FOCUSED{1.15f, 1.15f, 1.15f, 1};
inline constexpr Color BUTTON_DISABLED{0.55f, 0.55f, 0.58f, 0.65f};
inline constexpr Color FOCUS_RING{1, 0.93f, 0.7f, 0.95f};
inline constexpr float FOCUS_RING_WIDTH = 5;
inline constexpr float BUTTON_FADE_SECONDS = 0.12f;

// ---- motion -----------------------------------------------------------------------------------
// A window grows in from a little smaller while it fades in, and on closing shrinks back while it
// fades out, quicker (it is already off for the game, only its picture goes); real seconds, so a
// paused game's windows move too.
inline constexpr float WINDOW_OPEN_SCALE = 0.92f;
inline constexpr float WINDOW_OPEN_SECONDS = 0.2f;
inline constexpr float WINDOW_CLOSE_SECONDS = 0.14f;

} // namespace InterfaceStyle
