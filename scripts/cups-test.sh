#!/usr/bin/env bash
# The certificate printed through a real print service.
#
# Starts a cupsd of its own (configuration, spool, logs and socket in a
# temporary folder; the system's CUPS is left alone), adds a CUPS-PDF queue,
# and plays visits whose certificate is printed to that queue
# (ZUB_PRINTER=cups:QUEUE, on A4 and on Letter).  For each it waits for the
# PDF that CUPS-PDF writes, turns it into a picture with pdftoppm and checks
# that every dot of the printout is there, the right way round and at the
# right place on the sheet: the dots of the printer bytes of the same visit,
# at their size and their places against each other, the certificate lying
# sideways on the portrait sheet as on the old printer (the launcher's
# landscape page, turned back by the print service) and in the middle of
# the sheet (where the launcher puts it on today's paper, not where the old
# printer's head began).  A visit that prints to a queue that does not
# exist must say so and keep the PDF, which must show the certificate
# upright and in the middle.  Then zub-print: a page turned the other way
# (where the printer put it: zub-print moves nothing unless asked), and its
# messages for a queue that does not exist, a queue that refuses jobs and
# no print service at all.  cupsd is stopped at the end.
#
#   scripts/cups-test.sh [BUILD_DIR]        (BUILD_DIR defaults to build/)
#
# Installs nothing: it needs the Debian packages cups, cups-bsd,
# printer-driver-cups-pdf and poppler-utils (scripts/setup.sh lists them) and
# a built tree.  Where cupsd cannot be started (not root, or it will not come
# up), the test is skipped with the reason: "cups-test: SKIPPED: ...", exit 0.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
game=$build/game
page_check=$build/printer/tests/printer_page_check
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
queue=ZubTestPDF

fail() {
  echo "cups-test: FAILED: $*" >&2
  exit 1
}
skip() {
  echo "cups-test: SKIPPED: $*"
  exit 0
}
say() { echo "cups-test: $*"; }

# ---- What it needs ----------------------------------------------------------
missing=()
for tool in cupsd lpadmin lpstat cupsreject cupsaccept pdftoppm pdfinfo; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[ -e /usr/lib/cups/backend/cups-pdf ] || missing+=("the CUPS-PDF backend")
[ -f "$ppd" ] || missing+=("$ppd")
[ ${#missing[@]} -eq 0 ] ||
  fail "missing: ${missing[*]}; install them with: apt-get install cups cups-bsd printer-driver-cups-pdf poppler-utils"
for program in "$game/zub" "$game/zub-print" "$page_check"; do
  [ -x "$program" ] || fail "$program is not built (run scripts/test first)"
done
[ "$(id -u)" = 0 ] || skip "cupsd cannot be started here: it must run as root to run the CUPS-PDF backend"

work=$(mktemp -d /tmp/zub-cups-XXXXXX)
cupsd_pid=
made=()
cleanup() {
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2>/dev/null || true
    wait "$cupsd_pid" 2>/dev/null || true
  fi
  for f in "${made[@]}"; do rm -f "$f"; done
  rm -rf "$work"
}
trap cleanup EXIT

# ---- A cupsd of our own -----------------------------------------------------
start_cupsd() {
  mkdir -p "$work"/{spool,tmp,state,cache,log,ppd,ssl}
  # Filters run as the user lp and write their temporary files here.
  chgrp lp "$work/tmp" && chmod 1770 "$work/tmp"
  cat >"$work/cupsd.conf" <<EOF
Listen $work/cups.sock
LogLevel info
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
EOF
  cat >"$work/cups-files.conf" <<EOF
ServerRoot $work
RequestRoot $work/spool
TempDir $work/tmp
StateDir $work/state
CacheDir $work/cache
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
Printcap $work/printcap
ServerKeychain $work/ssl
CreateSelfSignedCerts no
DataDir /usr/share/cups
ServerBin /usr/lib/cups
SystemGroup root
EOF
  cupsd -f -c "$work/cupsd.conf" -s "$work/cups-files.conf" >"$work/log/cupsd.out" 2>&1 &
  cupsd_pid=$!
  export CUPS_SERVER=$work/cups.sock
  for _ in $(seq 1 150); do
    if ! kill -0 "$cupsd_pid" 2>/dev/null; then
      wait "$cupsd_pid" 2>/dev/null || true
      cupsd_pid=
      skip "cupsd could not be started: $(tail -n 3 "$work/log/cupsd.out" "$work/log/error_log" 2>/dev/null | tr '\n' ' ')"
    fi
    # lpstat -r says whether the scheduler runs but exits 0 either way.
    [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ] && return 0
    sleep 0.1
  done
  skip "cupsd did not answer within 15 s: $(tail -n 3 "$work/log/error_log" 2>/dev/null | tr '\n' ' ')"
}

add_pdf_queue() {
  lpadmin -p "$queue" -E -v cups-pdf:/ -P "$ppd" 2>"$work/lpadmin.err" ||
    fail "cannot add the CUPS-PDF queue: $(cat "$work/lpadmin.err")"
}

# wait_for_pdf TITLE JOB: sets $pdf to the file CUPS-PDF writes for the job,
# named after the job's title, in the PDF folder of the user who sent it.
wait_for_pdf() {
  local stem=${1// /_} job=$2 folder found
  folder=$(getent passwd "$(id -un)" | cut -d: -f6)/PDF
  for _ in $(seq 1 600); do
    found=$(find "$folder" -maxdepth 1 -name "${stem}*job_${job}.pdf" 2>/dev/null | head -n 1)
    if [ -n "$found" ] && [ -s "$found" ]; then
      made+=("$found")
      # CUPS-PDF writes the file, then the job completes.
      for _ in $(seq 1 100); do
        lpstat -W completed -o "$queue" 2>/dev/null | grep -q "^$queue-$job " && break
        sleep 0.1
      done
      pdf=$found
      return 0
    fi
    sleep 0.1
  done
  fail "no PDF from CUPS-PDF for job $job within 60 s in $folder; the print service said: $(grep "Job $job" "$work/log/error_log" | tail -n 5)"
}

# ---- Visits that print --------------------------------------------------
setup_game() {
  mkdir -p "$work/game"
  # A last name of this run's own, so that its PDFs are told from others.
  last=Lee$(printf '%s' "$$" | tr 0-9 a-j | cut -c1-6)
  child="Ann ${last^}"
  title="Zub certificate for $child"
  # Gapzo, the certificate printed, the key after the message, then Quit.
  # Only the printer bytes themselves (raw:) ask whether the printer is an
  # Epson: one Y more.
  local keys='ann<Space>%s<Enter> x <wait 200> <Down><Enter> 2n 11 <Esc> x y %s x x <Down><Down><Down><Down><Enter> x'
  # shellcheck disable=SC2059
  printf "$keys" "$last" "" >"$work/keys.txt"
  # shellcheck disable=SC2059
  printf "$keys" "$last" y >"$work/keys-raw.txt"
}

# visit PRINTER PAPER: a whole visit of zub printing to PRINTER, in the game
# folder $work/game with its certificates there; its screen text (the
# console) in $work/visit.log.
visit() {
  local status=0 keys=$work/keys.txt
  [[ $1 == raw:* ]] && keys=$work/keys-raw.txt
  "$game/zub" --headless --keys "$keys" --printer "$1" --paper "$2" --data-dir "$work/game" \
    --certificates "$work/game/certificates" >"$work/visit.log" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "the visit printing to $1 ended with status $status (0 expected): $(tail -n 3 "$work/visit.log")"
}

# The printer bytes of the visit: what every page is checked against.
reference_job() {
  visit "raw:$work/job.prn" a4
  [ -s "$work/job.prn" ] || fail "the visit printed nothing"
}

last_job() {
  lpstat -W all -o "$queue" 2>/dev/null | sed -n "s/^$queue-\([0-9]*\) .*/\1/p" | sort -n | tail -n 1
}

# check_sheet PDF PAPER SIZE NAME [--centred]: the PDF is one sheet of that
# paper with every dot of the job where the printer put it, or, centred,
# where the printout moved as a whole to the middle of the sheet puts it.
check_sheet() {
  local pdf=$1 paper=$2 size=$3 name=$4 placement=()
  [ "${5:-}" = --centred ] && placement=(--centred)
  pdfinfo "$pdf" >"$work/info.txt"
  grep -q "^Pages: *1$" "$work/info.txt" || fail "$name: more than one page: $(cat "$work/info.txt")"
  grep -q "^Page size: *$size " "$work/info.txt" ||
    fail "$name: the page is not $paper ($size pt): $(grep 'Page size' "$work/info.txt")"
  pdftoppm -r 300 -png -singlefile "$pdf" "$work/page"
  "$page_check" "${placement[@]}" "$work/job.prn" "$work/page.png" 300 0.04 >"$work/check.txt" ||
    fail "$name: $(cat "$work/check.txt")"
}

# print_visit PAPER SIZE: the visit prints to the queue; the PDF that comes
# out is the sheet of the old printer.
print_visit() {
  local paper=$1 size=$2 before job
  before=$(last_job)
  rm -rf "$work/game/certificates"
  visit "cups:$queue" "$paper"
  grep -qF "Sent to the printer $queue" "$work/visit.log" ||
    fail "on $paper the visit did not say it printed: $(grep -a certificate "$work/visit.log" | tail -n 2)"
  [ ! -e "$work/game/certificates" ] || fail "a PDF was kept although the printout was sent"
  job=$(last_job)
  [ -n "$job" ] && [ "$job" != "$before" ] || fail "on $paper no job reached $queue"
  wait_for_pdf "$title" "$job"
  check_sheet "$pdf" "$paper" "$size" "$paper, job $job" --centred
  say "$paper: job $job of the visit through $queue: $(cat "$work/check.txt")"
}

# A visit printing to a queue that does not exist: the message, and the PDF
# kept in certificates, showing the certificate upright.
missing_queue_visit() {
  local message kept
  rm -rf "$work/game/certificates"
  visit "cups:NoSuchQueue" a4
  message="There is no printer named NoSuchQueue. Your certificate is kept in the folder $work/game/certificates as "
  grep -qF "$message" "$work/visit.log" || fail "a missing queue: the visit said $(grep -a "certificate" "$work/visit.log" | tail -n 2)"
  kept=$(find "$work/game/certificates" -name '*.pdf' 2>/dev/null | head -n 1)
  [ -n "$kept" ] || fail "a missing queue: no PDF kept in certificates"
  grep -qF "$message$(basename "$kept")" "$work/visit.log" || fail "a missing queue: the message does not name $kept"
  pdfinfo "$kept" | grep -Eq "^Page size: *841.89 x 595.27[0-9]* pts" || fail "the kept PDF is no landscape A4 page: $(pdfinfo "$kept" | grep "Page size")"
  pdftoppm -r 300 -png -singlefile "$kept" "$work/kept"
  "$page_check" --turn left --centred "$work/job.prn" "$work/kept.png" 300 0.0 >"$work/check.txt" ||
    fail "the kept PDF: $(cat "$work/check.txt")"
  say "a missing queue: \"$message$(basename "$kept")\"; the PDF upright: $(cat "$work/check.txt")"
}

# zub-print turns a page turned to the right back as well.
zub_print_turned_right() {
  local out job
  out=$("$game/zub-print" --paper a4 --turn right --cups="$queue" --title "Zub turned for $child" "$work/job.prn") ||
    fail "zub-print could not print a page turned to the right"
  job=$(sed -n 's/.* as job \([0-9]*\) .*/\1/p' <<<"$out")
  [ -n "$job" ] || fail "zub-print said: $out"
  wait_for_pdf "Zub turned for $child" "$job"
  check_sheet "$pdf" a4 "595 x 842" "zub-print --turn right, job $job"
  say "zub-print --turn right: job $job: $(cat "$work/check.txt")"
}

# expect_refusal WHAT MESSAGE ARGS...: zub-print fails with the message.
expect_refusal() {
  local what=$1 message=$2 status=0
  shift 2
  "$game/zub-print" "$@" "$work/job.prn" >"$work/out.txt" 2>"$work/err.txt" || status=$?
  [ "$status" = 1 ] || fail "$what: zub-print ended with status $status, 1 expected"
  grep -qF "$message" "$work/err.txt" || fail "$what: zub-print said \"$(cat "$work/err.txt")\""
  say "$what: $(cat "$work/err.txt")"
}

start_cupsd
say "cupsd (pid $cupsd_pid) answers at $CUPS_SERVER"
add_pdf_queue
setup_game
reference_job
print_visit a4 "595 x 842"
print_visit letter "612 x 792"
missing_queue_visit
zub_print_turned_right

expect_refusal "a missing queue" "zub-print: not printed: there is no printer queue named NoSuchQueue" \
  --cups=NoSuchQueue
cupsreject "$queue"
expect_refusal "a queue that refuses jobs" "zub-print: not printed: the printer $queue refused the job" \
  --cups="$queue"
cupsaccept "$queue"
CUPS_SERVER=$work/nothing.sock expect_refusal "no print service" \
  "zub-print: not printed: cannot reach the print service (CUPS) at $work/nothing.sock" --cups="$queue"

say "passed"
