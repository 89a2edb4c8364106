#pragma once
// How the renderer draws a generated sprite (one without pixels): the sprite's
// name picks a shape, drawn anti-aliased at any size in the sprite's colour.
// Names are split into words at '_', '-', ' ', digits and camelCase humps
// ("teethCheckMark" is teeth / check / mark); the first row of this table with
// a word that starts with one of its keys wins (keys marked = must match the
// whole word):
//
//   SoundOff   a sound word (sound, audio, music, speaker, volume) with off / mute / no=;
//              or mute alone          speaker with a cross
//   SoundOn    sound, audio, music, speaker, volume, unmute      speaker with waves
//   Pause      pause                                             two bars
//   Play       play, resume                                      triangle
//   Check      check, tick, done, ok=                            check mark
//   Cross      cross, close, cancel, fail, x=                    X
//   Stamp      stamp, seal, approved                             tilted double ring with a star
//   Hand       hand, finger, pointer, cursor, tap=               pointing hand (the hint cursor)
//   Face       avatar, portrait, face, zombie, patient           a zombie's face
//   Tooth      tooth, teeth, molar                               a tooth
//   Brain      brain                                             a brain
//   Star       star          Heart  heart        Coin  coin, money, cash, dollar, gold
//   Arrow      arrow, chevron                                    arrow pointing right
//   Glow       glow, shadow, halo, vignette                      soft round fade
//   Gradient   gradient, fade                                    top-lit vertical fade
//   Ring       ring, outline                                     circle outline
//   Disc       circle, disc, dot, ball, round=                   filled circle
//   Pill       bar, progress, fill, track, slider, pill, meter   capsule (progress bars)
//   Button     button, btn                                       rounded button with a lip
//   Panel      panel, window, card, popup, frame, box, dialog, board   rounded card
//   Rectangle  anything else (rect, square, background, ...)     plain rectangle

#include <string_view>

namespace Platform {

enum class SpriteShape {
    Rectangle,
    Panel,
    Button,
    Pill,
    Disc,
    Ring,
    Check,
    Cross,
    Play,
    Pause,
    SoundOn,
    SoundOff,
    Star,
    Heart,
    Coin,
    Hand,
    Stamp,
    Arrow,
    Face,
    Tooth,
    Brain,
    Glow,
    Gradient,
};

SpriteShape ShapeForSpriteName(std::string_view name);
std::string_view SpriteShapeName(SpriteShape shape);

}  // namespace Platform
