#!/usr/bin/env bash
# What the browser build needs and that Debian has no emscripten package of: SDL2 and SQLite,
# compiled with emcc from Debian's own source packages into a cache folder outside the clone.
#
#   tools/web/deps.sh            installs what is missing, builds the libraries once, prints their folder
#   tools/web/deps.sh --check    only prints the folder if it is complete (exit 1 if not)
#
# The folder is $TOLLVANE_WEB_CACHE (default ${XDG_CACHE_HOME:-~/.cache}/tollvane-web), one
# subfolder per set of versions (emscripten, SDL2, SQLite), so `make clean`, a fresh clone and other
# clones on the same machine reuse it, and an upgraded package builds a new one beside the old.
# The sources come through a private APT configuration (deb-src entries made from the system's
# own sources) under that folder; the system's APT configuration is not touched.
# Everything but the folder's path goes to stderr.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
say() { echo "web deps: $*" >&2; }

if [ "${1:-}" != "--check" ]; then
  # emscripten brings clang/lld/binaryen and node; chromium runs the browser tests; tcl makes the
  # SQLite amalgamation from its source tree; fonttools cuts the fonts down to the game's letters.
  "$repo/tools/deps.sh" --extra emscripten chromium tcl dpkg-dev fonttools >&2
fi

version_of() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true; }
em_version="$(version_of emscripten)"
sdl_version="$(version_of libsdl2-dev)"
sqlite_version="$(version_of libsqlite3-dev)"
font_version="$(version_of fonts-dejavu-core)"
json_version="$(version_of nlohmann-json3-dev)"
stb_version="$(version_of libstb-dev)"
if [ -z "$em_version" ] || [ -z "$sdl_version" ] || [ -z "$sqlite_version" ] || [ -z "$font_version" ]; then
  say "emscripten, libsdl2-dev, libsqlite3-dev and fonts-dejavu-core must be installed (run without --check)"
  exit 1
fi
cache="${TOLLVANE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tollvane-web}"
key="em${em_version}_sdl2-${sdl_version}_sqlite3-${sqlite_version}_dejavu-${font_version}_json-${json_version}_stb-${stb_version}_v1"
key="${key//[^A-Za-z0-9._+-]/_}"
prefix="$cache/$key"
complete() { [ -f "$prefix/complete" ]; }

if complete; then
  echo "$prefix"
  exit 0
fi
if [ "${1:-}" = "--check" ]; then
  say "not built yet: $prefix (run tools/web/deps.sh)"
  exit 1
fi

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9 # one build at a time; a second caller waits and then finds it done
if complete; then
  echo "$prefix"
  exit 0
fi

work="$(mktemp -d "$cache/.build.XXXXXX")"
trap 'rm -rf "$work"' EXIT
say "building SDL2 $sdl_version and SQLite $sqlite_version with emscripten $em_version into $prefix"

# --- sources, through a private APT configuration -------------------------------------------------
apt="$cache/apt"
mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
rm -f "$apt/sources.list.d/"*
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  # deb822 stanzas: the binary entries' sources. Disabled or other-type stanzas stay out.
  sed -n 's/^Types:.*\bdeb\b.*$/Types: deb-src/; p' "$f" > "$apt/sources.list.d/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list > "$apt/sources.list.d/system.list"
fi
apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
  -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Debug::NoLocking=1")
[ "$(id -u)" -eq 0 ] && apt_opts+=(-o "APT::Sandbox::User=root")
src="$apt/src"
mkdir -p "$src"
have_src() { ls "$src/$1_$2.dsc" >/dev/null 2>&1; }
if ! have_src libsdl2 "$sdl_version" || ! have_src sqlite3 "$sqlite_version"; then
  say "fetching the source packages (private APT lists in $apt)"
  apt-get "${apt_opts[@]}" -qq update >&2
  (cd "$src" && apt-get "${apt_opts[@]}" -qq source --download-only \
    "libsdl2=$sdl_version" "sqlite3=$sqlite_version" >&2)
fi
dpkg-source --no-check -x "$src/libsdl2_${sdl_version}.dsc" "$work/sdl" >/dev/null
dpkg-source --no-check -x "$src/sqlite3_${sqlite_version}.dsc" "$work/sqlite" >/dev/null

jobs="$(nproc)"
stage="$work/prefix"
mkdir -p "$stage/lib" "$stage/include/SDL2"

# --- SDL2: its emscripten port, as the files emscripten's own port builds, plus what 2.26 added -----
sdl_srcs=(
  SDL.c SDL_assert.c SDL_dataqueue.c SDL_error.c SDL_guid.c SDL_hints.c SDL_list.c SDL_log.c SDL_utils.c
  atomic/SDL_atomic.c atomic/SDL_spinlock.c
  audio/SDL_audio.c audio/SDL_audiocvt.c audio/SDL_audiodev.c audio/SDL_audiotypecvt.c audio/SDL_mixer.c
  audio/SDL_wave.c audio/emscripten/SDL_emscriptenaudio.c audio/disk/SDL_diskaudio.c audio/dummy/SDL_dummyaudio.c
  cpuinfo/SDL_cpuinfo.c dynapi/SDL_dynapi.c
  events/SDL_clipboardevents.c events/SDL_displayevents.c events/SDL_dropevents.c events/SDL_events.c
  events/SDL_gesture.c events/SDL_keyboard.c events/SDL_mouse.c events/SDL_quit.c events/SDL_touch.c
  events/SDL_windowevents.c
  file/SDL_rwops.c filesystem/emscripten/SDL_sysfilesystem.c
  haptic/SDL_haptic.c haptic/dummy/SDL_syshaptic.c
  joystick/SDL_gamecontroller.c joystick/SDL_joystick.c joystick/controller_type.c
  joystick/emscripten/SDL_sysjoystick.c
  loadso/dlopen/SDL_sysloadso.c locale/SDL_locale.c locale/emscripten/SDL_syslocale.c
  main/dummy/SDL_dummy_main.c misc/SDL_url.c misc/emscripten/SDL_sysurl.c
  power/SDL_power.c power/emscripten/SDL_syspower.c
  render/SDL_d3dmath.c render/SDL_render.c render/SDL_yuv_sw.c
  render/opengles2/SDL_render_gles2.c render/opengles2/SDL_shaders_gles2.c
  render/software/SDL_blendfillrect.c render/software/SDL_blendline.c render/software/SDL_blendpoint.c
  render/software/SDL_drawline.c render/software/SDL_drawpoint.c render/software/SDL_render_sw.c
  render/software/SDL_rotate.c render/software/SDL_triangle.c
  sensor/SDL_sensor.c sensor/dummy/SDL_dummysensor.c
  stdlib/SDL_crc16.c stdlib/SDL_crc32.c stdlib/SDL_getenv.c stdlib/SDL_iconv.c stdlib/SDL_malloc.c
  stdlib/SDL_qsort.c stdlib/SDL_stdlib.c stdlib/SDL_string.c stdlib/SDL_strtokr.c
  thread/SDL_thread.c thread/generic/SDL_syscond.c thread/generic/SDL_sysmutex.c
  thread/generic/SDL_syssem.c thread/generic/SDL_systhread.c thread/generic/SDL_systls.c
  timer/SDL_timer.c timer/unix/SDL_systimer.c
  video/SDL_RLEaccel.c video/SDL_blit.c video/SDL_blit_0.c video/SDL_blit_1.c video/SDL_blit_A.c
  video/SDL_blit_N.c video/SDL_blit_auto.c video/SDL_blit_copy.c video/SDL_blit_slow.c video/SDL_bmp.c
  video/SDL_clipboard.c video/SDL_egl.c video/SDL_fillrect.c video/SDL_pixels.c video/SDL_rect.c
  video/SDL_shape.c video/SDL_stretch.c video/SDL_surface.c video/SDL_video.c video/SDL_yuv.c
  video/emscripten/SDL_emscriptenevents.c video/emscripten/SDL_emscriptenframebuffer.c
  video/emscripten/SDL_emscriptenmouse.c video/emscripten/SDL_emscriptenopengles.c
  video/emscripten/SDL_emscriptenvideo.c
  video/dummy/SDL_nullevents.c video/dummy/SDL_nullframebuffer.c video/dummy/SDL_nullvideo.c
  video/yuv2rgb/yuv_rgb.c
)
cp "$work/sdl/include/"*.h "$stage/include/SDL2/"
mkdir -p "$work/sdl-obj"
say "compiling ${#sdl_srcs[@]} SDL2 sources"
printf '%s\n' "${sdl_srcs[@]}" | xargs -P "$jobs" -I{} sh -c \
  'o="$2/$(echo "$1" | tr / _).o"; emcc -c "$3/src/$1" -o "$o" -I"$4" -O2 -w' _ {} "$work/sdl-obj" "$work/sdl" "$stage/include/SDL2"
emar rcs "$stage/lib/libSDL2.a" "$work/sdl-obj/"*.o

# --- SQLite: the amalgamation made from the source tree, compiled single-threaded -----------------
say "making the SQLite amalgamation"
(cd "$work/sqlite" && ./configure --disable-tcl >/dev/null 2>&1 && make -j "$jobs" sqlite3.c >/dev/null 2>&1) || {
  say "making sqlite3.c failed (is tclsh installed? package tcl)"
  exit 1
}
cp "$work/sqlite/sqlite3.h" "$stage/include/"
emcc -c "$work/sqlite/sqlite3.c" -o "$work/sqlite3.o" -O2 -w \
  -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0
emar rcs "$stage/lib/libsqlite3.a" "$work/sqlite3.o"

# --- fonts: the four faces the interface uses, cut to the letters of the game's languages ----------
# (Latin, Latin-1, Cyrillic, punctuation): about 30 KB a face instead of 700.
say "cutting the fonts down"
mkdir -p "$stage/fonts"
for face in DejaVuSans DejaVuSans-Bold DejaVuSans-Oblique DejaVuSans-BoldOblique; do
  pyftsubset "/usr/share/fonts/truetype/dejavu/$face.ttf" --output-file="$stage/fonts/$face.ttf" \
    --unicodes="U+0020-007E,U+00A0-00FF,U+0400-045F,U+2010-2027,U+2030-2044,U+20AC,U+2122,U+2190-2193,U+FFFD" \
    --layout-features=kern --no-hinting 2>/dev/null
done

# nlohmann's and stb's headers alone: /usr/include itself must stay off the emscripten path.
cp -r /usr/include/nlohmann /usr/include/stb "$stage/include/"
touch "$stage/complete"
rm -rf "$prefix"
mv "$stage" "$prefix"
say "done: $prefix"
echo "$prefix"
