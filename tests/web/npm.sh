# The page's tests' packages from npm, as package-lock.json pins them,
# installed into a folder of the build (never into the sources): again only
# when the lock has changed since the last install.
#   npm.sh FOLDER
source "$(dirname "$0")/weblib.sh"
folder=${1:?where the packages go}
here=$(cd "$(dirname "$0")" && pwd)
command -v npm >/dev/null || notool npm
mkdir -p "$folder"
if [ -d "$folder/node_modules/puppeteer-core" ] && cmp -s "$here/package-lock.json" "$folder/package-lock.json"; then
  echo "the page's tests' packages are installed in $folder"
  exit 0
fi
cp "$here/package.json" "$here/package-lock.json" "$folder"/
rm -rf "$folder/node_modules"
# --ignore-scripts: nothing is run, no browser downloaded; the system's
# chromium is the one tested.
(cd "$folder" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error) >"$folder/npm.log" 2>&1 ||
  { tail -n 20 "$folder/npm.log" >&2; fail "npm ci in $folder failed; its output is in $folder/npm.log"; }
echo "installed $(cd "$folder" && node -p 'require("puppeteer-core/package.json").version' 2>/dev/null | sed 's/^/puppeteer-core /') into $folder"
