# The wine prefix the Windows tests share, in the build folder:
#   prefix.sh make   a new one in WINEPREFIX, whatever was there before
#                    (the setup test windows_prefix)
#   prefix.sh stop   ends its wineserver and whatever still runs in it, and
#                    removes it (the cleanup, windows_prefix_stop): 700 MB
#                    that the next run makes afresh
TESTNAME=prefix_${1:-make}
source "$(dirname "$0")/winelib.sh"
case ${1:-} in
  make)
    command -v wine >/dev/null || { [ "${WINDOWS_REQUIRED:-0}" = 1 ] && fail "no wine here"; skip "no wine here (bash scripts/windows.sh --deps-for-tests installs it)"; }
    wine_idle
    took=$(make_prefix "$WINEPREFIX") || exit 1
    echo "made the wine prefix $WINEPREFIX in $took ($(du -sm "$WINEPREFIX" | cut -f1) MB)"
    ;;
  stop)
    command -v wineserver >/dev/null || skip "no wine here"
    wine_idle
    rm -rf "${WINEPREFIX:?}"
    echo "no wineserver of $WINEPREFIX is left, nor the prefix"
    ;;
  *) fail "say make or stop" ;;
esac
