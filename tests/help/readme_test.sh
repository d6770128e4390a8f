#!/usr/bin/env bash
# Opens the help document in headless Chromium as a reader's browser would
# and checks that every picture loads, at the width and height the page
# gives it (so a picture shot again at another size is noticed), and that
# every link leads somewhere: a local file that exists, or an anchor of the
# page. Leaves the rendered page as readme.png in WORK_DIR to look at.
#   readme_test.sh README_HTM WORK_DIR
set -uo pipefail
readme=$(realpath "$1")
work=$(realpath -m "$2")
rm -rf "$work"
mkdir -p "$work"

browser=$(command -v chromium || command -v chromium-browser) || {
  echo "FAIL: Chromium is not installed (package chromium; scripts/install-deps.sh installs it)"
  exit 1
}

# The checks run inside the page: a copy of the folder that holds it, so its
# pictures and links resolve as they do beside the program, with a script
# added at the page's end that writes what it found into the page.
cp -r "$(dirname "$readme")" "$work/data"
probe=$work/data/.readme-probe.htm
sed 's|</body>|<script src="file://'"$work"'/probe.js"></script></body>|' "$readme" >"$probe"
cat >"$work/probe.js" <<'JS'
window.addEventListener('load', function () {
  var lines = [];
  var images = document.images;
  for (var i = 0; i < images.length; ++i) {
    var img = images[i], name = img.getAttribute('src');
    if (!img.complete || img.naturalWidth === 0) {
      lines.push('BROKEN picture ' + name);
    } else if ((img.hasAttribute('width') && +img.getAttribute('width') !== img.naturalWidth) ||
               (img.hasAttribute('height') && +img.getAttribute('height') !== img.naturalHeight)) {
      lines.push('SIZE picture ' + name + ' is ' + img.naturalWidth + 'x' + img.naturalHeight +
                 ', the page says ' + img.getAttribute('width') + 'x' + img.getAttribute('height'));
    } else {
      lines.push('ok picture ' + name);
    }
  }
  var links = document.querySelectorAll('a[href]');
  for (var j = 0; j < links.length; ++j) {
    var href = links[j].getAttribute('href');
    if (href.charAt(0) === '#') {
      lines.push((document.getElementById(href.slice(1)) ? 'ok' : 'BROKEN') + ' anchor ' + href);
    } else if (/^[a-z]+:/i.test(href) && !/^file:/i.test(href)) {
      lines.push('EXTERNAL link ' + href);
    } else {
      var request = new XMLHttpRequest();
      var found = false;
      try {
        request.open('GET', links[j].href, false);
        request.send();
        found = request.responseText.length > 0;
      } catch (e) {}
      lines.push((found ? 'ok' : 'BROKEN') + ' link ' + href);
    }
  }
  var report = document.createElement('pre');
  report.id = 'probe-report';
  report.textContent = '\n' + lines.join('\n') + '\nprobe done\n';
  document.body.appendChild(report);
});
JS

common=(--headless --no-sandbox --disable-gpu --allow-file-access-from-files
        --user-data-dir="$work/profile" --virtual-time-budget=10000)
"$browser" "${common[@]}" --dump-dom "file://$probe" >"$work/dom.html" 2>"$work/chromium.err"
"$browser" "${common[@]}" --window-size=1100,6000 --screenshot="$work/readme.png" "file://$readme" \
  >/dev/null 2>>"$work/chromium.err"

status=0
sed -n '/<pre id="probe-report">/,/probe done/p' "$work/dom.html" | sed 's/<[^>]*>//g' | grep -v '^$' >"$work/report.txt"
if ! grep -q '^probe done$' "$work/report.txt"; then
  echo "FAIL: the page did not finish loading in Chromium (see $work/chromium.err)"
  exit 1
fi
grep -v '^probe done$' "$work/report.txt"
pictures=$(grep -c ' picture ' "$work/report.txt")
[ "$pictures" -gt 0 ] || { echo "FAIL: the page shows no picture"; status=1; }
if grep -Eq '^(BROKEN|SIZE|EXTERNAL)' "$work/report.txt"; then
  echo "FAIL: broken, wrongly sized or external references above (the help is read offline)"
  status=1
fi
[ -s "$work/readme.png" ] || { echo "FAIL: no rendering of the page"; status=1; }
exit $status
