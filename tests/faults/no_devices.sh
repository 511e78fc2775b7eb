# Missing devices: no audio device and no soundfont. The game reaches its
# menu without a box and closes cleanly; everything audible quietly does
# nothing. (No display at all is the start-up test's.)
source "$E2ELIB"
source "$(dirname "$E2ELIB")/errors.sh"
source "$(dirname "$0")/faultlib.sh"

dir=$(fresh devices)
check_start "$dir" title "" env SDL_AUDIODRIVER=nonexistent
echo "no audio device: no box, title in ${STARTMS} ms, clean exit"

# A soundfont named by the user, which the synthesiser cannot find.
check_start "$dir" title "" env SDL_SOUNDFONTS=/nonexistent/none.sf2
echo "no soundfont: no box, title in ${STARTMS} ms, clean exit"
