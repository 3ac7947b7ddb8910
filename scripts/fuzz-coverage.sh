#!/usr/bin/env bash
# Source-based coverage of the fuzz targets over their seed corpora: builds the targets with clang's
# -fprofile-instr-generate -fcoverage-mapping (build-cov/, or $ORV_BUILD_DIR), runs each once over
# every file of its corpus (no fuzzing), merges the profiles and prints, for each target, the
# execution count and the covered regions of the functions that target is meant to reach.
#   bash scripts/fuzz-coverage.sh                 every target in the table below
#   bash scripts/fuzz-coverage.sh clips_files_fuzz fuzz_dict_sync
# The full per-line view of a target: llvm-cov show <binary> -instr-profile=<dir>/<target>.profdata
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORV_BUILD_DIR:-$root/build-cov}
jobs=${ORV_JOBS:-3}

# target | corpus folders (under fuzz/) | functions (regular expressions on the demangled name)
table=$(cat <<'TABLE'
fuzz_http_client|shell_online/corpus/http platform_inet/corpus|CHttpClient::Utf8ToAnsi;CHttpClient::FetchLines
fuzz_archive_install|updater/corpus/install|ZipKeys::;ZipDecryptingReader::
fuzz_move_note|updater/moves-corpus|ReadMoveNote;MoveNoteText;UpdateMoves::Recover;UpdateMoves::CanUndo;UpdateMoves::Undo
clips_files_fuzz|clips/corpus/files|ReadMp3FileFacts;FillMp3ClipRecord;FillWavClipRecord;LoadClipTrack;LoadWavClipPcm;ReadWholeClipList;RebaseClipFiles
clips_mp3_scan_fuzz|clips/corpus/mp3|ScanMp3Clip;FillMp3ClipRecord
fuzz_template_file|production/corpus/template|KeyPhraseClipFile::Open;::ReadData;CompositionWalk::
fuzz_download|shell_online/corpus/http|DownloadToFile
fuzz_dict_sync|shell_online/corpus/dictsync|ParseDictionaries;RefreshDictionaries;ParseKeyPhraseInfo;ParseKeyPhraseMp3Info;ParseDownDict;ParseDownKey;ParseDownAd;ConvertAdCatalogue;DownloadDataFile
fuzz_settings_load|program/corpus/settings|LoadStartupSettings;CurrentEncoderSettings;^Is(BitRate|SampleRate)OfVersion
fuzz_user_dirs|platform_base/corpus/userdirs|UserDirUtf8
fuzz_temp_journal|platform_base/corpus/journal|ParseTempJournal;ReadTempJournal;TempJournalLine;SweepTempJournal;::SweptFolders
imaging_dib_fuzz|platform_gdi/corpus/dib|CDibImage::LoadFromPackedDib
clips_sound_file_fuzz|clips/corpus/sound|ClipSoundFile::;Mp3StreamPlayer::(FeedMp3Stream|OnFrame|DecodeKit|BeginRun|EndRun)
pages_mix_run_fuzz|pages/corpus/mix|^MixRun::;MixSession::BuildMixOutput;^BuildMix\(;^LoadClipTrack
fuzz_xclipboard_transfer|platform_display/corpus/transfer|XClipboardTransfer::;TargetAtomsOfAnswer;ProgramTextOfAnswer;WithLineEnds
fuzz_desktop_entry|platform_base/corpus/desktop|DesktopEntryCommand;::DesktopEntryExec;::ExecWords;::ExpandFieldCodes
pictureview_jpeg_fuzz|pictureview/corpus/jpeg|mypicscrollview::DecodePicture;JpegFile::PadRows;JpegFile::FlipRows;JpegFile::SwapRedBlue
imaging_picture_fuzz|imaging/picture-corpus|^PictureFromMemory;::FromJpeg;::FromGif;GdiLoadBitmapMemory;::IsPng
skin_ini_colour_fuzz|skin/corpus/colours|^ReadIniColor
mixsession_settings_fuzz|program/corpus/settings|MixParameters::LoadSettings;MixParameters::Set;MixParameters::Layout;LoadStartupSettings
TABLE
)

wanted=("$@")
selected() {
  [ ${#wanted[@]} -eq 0 ] && return 0
  local t
  for t in "${wanted[@]}"; do [ "$t" = "$1" ] && return 0; done
  return 1
}

targets=()
while IFS='|' read -r target _ _; do selected "$target" && targets+=("$target"); done <<<"$table"
[ ${#targets[@]} -gt 0 ] || { echo "no such target: $*" >&2; exit 2; }

flags="-fprofile-instr-generate -fcoverage-mapping"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DORV_BUILD_FUZZ=ON -DORV_BUILD_TESTS=OFF \
  -DORV_BUILD_BENCH=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
profiles=$build/coverage
mkdir -p "$profiles"
while IFS='|' read -r target corpora functions; do
  selected "$target" || continue
  binary=$build/fuzz/$target
  rm -f "$profiles/$target".*.profraw
  inputs=()
  for c in $corpora; do
    [ -d "$root/fuzz/$c" ] && while IFS= read -r f; do inputs+=("$f"); done < <(find "$root/fuzz/$c" -type f | sort)
  done
  echo "== $target: ${#inputs[@]} seeds"
  # Each file once; a target's own findings would fail the run, which is what we want to see.
  (cd "$profiles" && LLVM_PROFILE_FILE="$profiles/$target.%p.profraw" "$binary" "${inputs[@]}" >"$target.log" 2>&1) ||
    echo "   the target failed over its seeds: see $profiles/$target.log"
  llvm-profdata merge -sparse "$profiles/$target".*.profraw -o "$profiles/$target.profdata"
  # The platform's shared libraries of this tree carry their own coverage mapping.
  objects=()
  while read -r lib; do objects+=(-object "$lib"); done < <(ldd "$binary" | awk -v b="$build/" 'index($3, b) == 1 {print $3}')
  llvm-cov export -format=text -skip-expansions "$binary" "${objects[@]}" -instr-profile="$profiles/$target.profdata" \
    >"$profiles/$target.json"
  python3 - "$profiles/$target.json" "$functions" <<'PY'
import json, re, subprocess, sys
data = json.load(open(sys.argv[1]))
patterns = [p for p in sys.argv[2].split(";") if p]
functions = data["data"][0]["functions"]
names = subprocess.run(["llvm-cxxfilt"], input="\n".join(f["name"] for f in functions), capture_output=True,
                       text=True).stdout.splitlines()
for pattern in patterns:
    rows = {}
    for f, name in zip(functions, names):
        plain = name.split(":", 1)[1] if re.match(r"^[^:(]*\.(cpp|c|h):", name) else name
        if not re.search(pattern, plain):
            continue
        regions = [r for r in f["regions"] if r[7] == 0]  # code regions only
        covered = sum(1 for r in regions if r[4] > 0)
        row = rows.setdefault(plain, [0, 0, 0])
        row[0] += f["count"]
        row[1] = max(row[1], covered)
        row[2] = max(row[2], len(regions))
    if not rows:
        print(f"   {pattern:40s}  not linked")
    for plain, (count, covered, total) in sorted(rows.items()):
        print(f"   {plain[:90]:90s} {count:>10d} calls  {covered}/{total} regions")
PY
done <<<"$table"
