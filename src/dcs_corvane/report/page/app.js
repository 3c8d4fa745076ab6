// Builds the run report page from its data: totals, tables, filters and the drawings' details.
(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("report-data").textContent);
  var root = document.getElementById("report");
  var CLASS_ORDER = { missing: 0, guessed: 1, inferred: 2, confirmed: 3, manual: 4, excluded: 5 };
  var CLASS_NAMES = { missing: "缺失", guessed: "猜测", inferred: "推断", confirmed: "已确认", manual: "人工",
                      excluded: "排除" };
  var AUTOMATIC_CLASSES = ["missing", "guessed", "inferred", "confirmed"];
  var CORRECTED_CLASSES = ["manual", "excluded"];
  // Stage names as the run writes them (before any detail in brackets), as the page shows them.
  var STAGE_NAMES = { "fast path": "快速路径", "pin map": "引脚映射", "library scan": "逻辑图库扫描",
                      "script fallback": "脚本推断", "raw tag": "原始测点名", "KKS code": "KKS 编码",
                      "nothing": "未找到", "override": "人工修正" };
  var KIND_NAMES = { item: "设备图元", button: "设备按钮", value_point: "模拟量点", alarm_text: "报警文字",
                     bar: "棒图", jump_button: "跳转按钮" };
  var PAGE_ROWS = 200;   // rows a table shows at first
  var MORE_ROWS = 1000;  // rows a click on its button adds

  // Builds an element; text goes in as text only, never as markup.
  function el(tag, attrs, children) {
    var node = document.createElement(tag);
    if (attrs) for (var k in attrs) if (attrs[k] !== null && attrs[k] !== undefined) node.setAttribute(k, attrs[k]);
    (children || []).forEach(function (c) {
      node.appendChild(typeof c === "string" || typeof c === "number" ? document.createTextNode(String(c)) : c);
    });
    return node;
  }
  function num(n) { return n === null || n === undefined ? "—" : Number(n).toLocaleString("zh-CN"); }
  function className(c) { return CLASS_NAMES[c] || c; }
  function classBadge(c) { return el("span", { "class": "cls " + c }, [className(c)]); }
  function card(title, value, colour) {
    return el("div", { "class": "card" }, [el("div", { "class": "t" }, [title]),
      el("div", { "class": "v", style: colour ? "color:" + colour : null }, [value])]);
  }
  function cell(text, cls) { return el("td", cls ? { "class": cls } : null, [text === null || text === undefined ? "" : text]); }
  function numberCells(v) { return v.map(function (x) { return cell(x, typeof x === "number" ? "num" : null); }); }
  function note(text, id) { return el("p", { "class": "note", id: id }, [text]); }
  function rankOf(c) { return CLASS_ORDER.hasOwnProperty(c) ? CLASS_ORDER[c] : 9; }

  // A stage in Chinese; a detail in brackets stays as the run wrote it ("pin map (key K)" 引脚映射 (键 K)).
  function stageText(stage) {
    if (!stage) return "";
    var cut = stage.indexOf(" (");
    var name = cut < 0 ? stage : stage.slice(0, cut);
    if (!STAGE_NAMES.hasOwnProperty(name)) return stage;
    if (cut < 0) return STAGE_NAMES[name];
    var detail = stage.slice(cut + 2).replace(/\)$/, "");
    if (name === "pin map") detail = detail.replace(/^key /, "键 ");
    return STAGE_NAMES[name] + " (" + detail + ")";
  }
  // Whether the device's point name is known to the SAMA library: absent in reports without the check.
  function libraryText(x) { return x.in_library === true ? "是" : x.in_library === false ? "否" : "—"; }
  // What the run found on its own for an element a correction table changed.
  function automaticText(x) {
    if (x.auto_tag === undefined && x.auto_class === undefined && x.override_line === undefined) return "";
    var parts = [(x.auto_tag || "（无）") + (x.auto_class ? " [" + className(x.auto_class) + "]" : "")];
    if (x.auto_stage) parts.push(stageText(x.auto_stage));
    if (x.override_line !== undefined) parts.push("修正表第 " + x.override_line + " 行");
    if (x.redundant) parts.push("修正已多余：自动结果相同");
    return parts.join("，");
  }
  function classCell(c) { return el("td", null, [classBadge(c)]); }

  // A table whose columns sort on a click; each row carries a sort key per column and a function that
  // makes its cells. It shows PAGE_ROWS rows and more on a click, since cells are made only for the rows
  // shown and a browser lays a long table out slowly (a plant has tens of thousands of devices).
  function sortableTable(id, headers, rows, rowAttrs) {
    var table = el("table", { id: id });
    var head = el("tr");
    var tbody = el("tbody");
    var more = el("button", { type: "button", "class": "more" });
    var box = el("div", null, [table, more]);
    var state = { col: -1, dir: 1, shown: PAGE_ROWS };
    function addRows(from) {
      rows.slice(from, state.shown).forEach(function (r) {
        tbody.appendChild(el("tr", rowAttrs ? rowAttrs(r) : null, r.make()));
      });
      var rest = rows.length - state.shown;
      more.hidden = rest <= 0;
      more.textContent = "再显示 " + num(Math.min(rest, MORE_ROWS)) + " 行（尚有 " + num(rest) + " 行未显示）";
    }
    function render() {
      while (tbody.firstChild) tbody.removeChild(tbody.firstChild);
      addRows(0);
    }
    more.addEventListener("click", function () {
      var from = state.shown;
      state.shown += MORE_ROWS;
      addRows(from);
    });
    headers.forEach(function (h, i) {
      var th = el("th", { "class": "sortable", title: "点击排序" }, [h]);
      th.addEventListener("click", function () {
        state.dir = state.col === i ? -state.dir : 1;
        state.col = i;
        rows.sort(function (a, b) {
          var x = a.keys[i], y = b.keys[i];
          if (typeof x === "number" && typeof y === "number") return (x - y) * state.dir;
          return String(x).localeCompare(String(y), "zh-CN") * state.dir;
        });
        render();
      });
      head.appendChild(th);
    });
    table.appendChild(el("thead", null, [head]));
    table.appendChild(tbody);
    render();
    box.setRows = function (newRows) { rows = newRows; state.shown = PAGE_ROWS; render(); };
    return box;
  }
  // A sortable table of plain rows (arrays of texts and numbers), or a note when there are none.
  function simpleTable(id, headers, values) {
    if (!values.length) return note("无", id);
    return sortableTable(id, headers, values.map(function (v) {
      return { keys: v, make: function () { return numberCells(v); } };
    }));
  }

  function header() {
    var stepName = data.step === "step1" ? "步骤 1：DCS 原生转图" : "步骤 2：测点穿透与脚本直灌";
    document.title = "DCS Corvane 运行报告 — " + stepName;
    root.appendChild(el("h1", null, ["运行报告 — " + stepName]));
    var dirs = "输入目录: " + data.input_dir + "　输出目录: " + data.output_dir;
    if (data.step === "step2") dirs += "　SAMA 目录: " + data.sama_dir + "　测点前缀: " + (data.prefix || "（无）");
    else dirs += "　原生工程目录: " + data.native_dir;
    root.appendChild(el("div", { "class": "sub" }, [dirs, el("br"), "完成时间: " + data.finished_at + "　耗时: " + data.seconds + " 秒"]));
  }

  // The line that says at once what changed since the run this report replaced.
  function changesLine() {
    var c = data.changes;
    if (!c) return;
    var text = "与上次运行相比: 变更 " + num(c.changed.length) + " 个, 新增 " + num(c.added.length) + " 个, 移除 " +
               num(c.removed.length) + " 个";
    if (c.previous_finished_at) text += "（上次运行完成于 " + c.previous_finished_at + "）";
    root.appendChild(el("p", { "class": "changes", id: "changes-summary" }, [text]));
  }

  function totalsCards() {
    var t = data.totals;
    var cards = [card("图纸", num(t.drawings)), card("成功", num(t.succeeded), "var(--confirmed)"),
                 card("失败", num(t.failed), t.failed ? "var(--missing)" : null)];
    if (data.step === "step1") {
      cards.push(card("图元识别率", t.bind_rate === null ? "—" : (t.bind_rate * 100).toFixed(2) + "%", "var(--inferred)"));
      cards.push(card("原生对象", num(t.native_objects)));
      cards.push(card("未绑定对象", num(t.native_unbound), t.native_unbound ? "var(--missing)" : null));
      cards.push(card("捕获设备", num(t.devices_bound)));
      cards.push(card("模拟量", num(t.telemetry_bound)));
      cards.push(card("棒图", num(t.bars_bound)));
      cards.push(card("跳转调用", num(t.jump_calls)));
      cards.push(card("未使用的原生文件", num(t.unused_native_files)));
    } else {
      cards.push(card("设备", num(t.devices)));
      cards.push(card("已识别设备", num(t.tagged), "var(--confirmed)"));
      AUTOMATIC_CLASSES.concat(CORRECTED_CLASSES).forEach(function (c) {
        if (t[c] !== undefined) cards.push(card(CLASS_NAMES[c], num(t[c]), "var(--" + c + ")"));
      });
      if (t.not_in_library !== undefined) {
        cards.push(card("不在逻辑图库中的测点", num(t.not_in_library), t.not_in_library ? "var(--missing)" : null));
      }
      cards.push(card("遥测模拟量", num(t.telemetry), "#d97706"));
      cards.push(card("报警文字", num(t.alarm_texts)));
      cards.push(card("棒图", num(t.bars)));
      cards.push(card("拔除小锁子", num(t.padlocks)));
      cards.push(card("拔除按钮框", num(t.button_boxes)));
      cards.push(card("拔除三角", num(t.triangles)));
      cards.push(card("缺失的 SAMA 图", num(t.missing_sheets), t.missing_sheets ? "var(--missing)" : null));
      // Present only when some library file could not be read.
      if (t.library_read_failures !== undefined) {
        cards.push(card("SAMA 文件读取失败", num(t.library_read_failures), "var(--missing)"));
      }
    }
    root.appendChild(el("div", { "class": "cards", id: "totals" }, cards));
  }

  function outcomeText(d) { return d.outcome === "success" ? "成功" : "失败: " + d.error; }
  // Whether the report knows corrections (older reports have no manual or excluded classes).
  function knowsCorrections() { return data.totals.manual !== undefined; }

  function drawingsTable() {
    root.appendChild(el("h2", null, ["图纸"]));
    var headers, rows;
    if (data.step === "step1") {
      headers = ["图纸", "结果", "原生文件", "原生对象", "已绑定", "未绑定", "捕获设备", "模拟量", "棒图", "跳转调用"];
      rows = data.drawings.map(function (d) {
        var found = 0, bound = 0;
        for (var k in d.native_objects) { found += d.native_objects[k].found; bound += d.native_objects[k].bound; }
        var v = [d.file, outcomeText(d), d.native_file || "（无）", found, bound, d.unbound.length,
                 d.devices_bound, d.telemetry_bound, d.bars_bound, d.jump_calls];
        return { d: d, keys: v, make: function () { return numberCells(v); } };
      });
    } else {
      var classes = AUTOMATIC_CLASSES.concat(knowsCorrections() ? CORRECTED_CLASSES : []);
      headers = ["图纸", "结果", "最终成图", "设备"].concat(classes.map(className), ["遥测", "报警文字", "棒图"]);
      rows = data.drawings.map(function (d) {
        var n = d.counts;
        var v = [d.file, outcomeText(d), d.output || "", n.devices].concat(
          classes.map(function (c) { return n[c] || 0; }), [n.telemetry, n.alarm_texts, n.bars]);
        return { d: d, keys: v, make: function () { return numberCells(v); } };
      });
    }
    root.appendChild(sortableTable("drawing-table", headers, rows, function (r) {
      return r.d.outcome === "success" ? null : { "class": "failed" };
    }));
  }

  // The devices named in the changes since the last run, by drawing and element id.
  function changedDevices() {
    var byKey = {};
    var c = data.changes;
    if (!c) return byKey;
    c.changed.forEach(function (x) {
      byKey[x.drawing + "\n" + x.id] = { x: x, text: "变更: " + (x.old_tag || "（无）") + " [" + className(x.old_class) +
        "] → " + (x.new_tag || "（无）") + " [" + className(x.new_class) + "]" };
    });
    c.added.forEach(function (x) { byKey[x.drawing + "\n" + x.id] = { x: x, text: "新增" }; });
    return byKey;
  }

  // Which optional columns the device tables show: only those the report's devices carry.
  function deviceColumns(devices) {
    var has = { library: data.totals.not_in_library !== undefined, automatic: knowsCorrections() };
    devices.forEach(function (x) {
      if (x.in_library !== undefined) has.library = true;
      if (x.auto_tag !== undefined || x.auto_class !== undefined) has.automatic = true;
    });
    return has;
  }

  // One device as table values: id, tag, type, stage, class, then the optional columns and the script.
  function deviceValues(x, has) {
    var v = [x.id, x.tag || "（无）", x.type || "", stageText(x.stage), x["class"]];
    if (has.library) v.push(libraryText(x));
    if (has.automatic) v.push(automaticText(x));
    v.push(x.script || "");
    return v;
  }
  function deviceHeaders(has) {
    return ["元素 ID", "测点", "设备类型", "解析阶段", "可信度"].concat(has.library ? ["在逻辑图库中"] : [],
      has.automatic ? ["人工修正前的自动结果"] : [], ["脚本"]);
  }
  // Table cells of deviceValues: the class as a badge, the tag in a fixed-width font.
  function deviceCells(v, has) {
    return v.map(function (t, i) {
      if (i === 4) return classCell(t);
      if (has.library && i === 5 && t === "否") return cell(t, "warn");
      return cell(t, i === 1 ? "mono" : null);
    });
  }
  // Sort order of devices: class (missing first), then point names the library does not know first.
  function deviceRank(x) { return rankOf(x["class"]) * 2 + (x.in_library === false ? 0 : 1); }

  // Rows of the open-device table: the devices that need attention, and those changed since the last run.
  function openRows(has, changes) {
    var rows = [], seen = {}, drawingIndex = {};
    function add(file, di, xi, x, change) {
      var v = [file].concat(deviceValues(x, has));
      if (data.changes) v.push(change ? change.text : "");
      var keys = v.slice();
      keys[5] = rankOf(x["class"]);
      rows.push({ file: file, x: x, rank: deviceRank(x), di: di, xi: xi, keys: keys,
                  make: function () { return [cell(file)].concat(deviceCells(v.slice(1), has)); },
                  text: function () {
                    var a = x.annotations || {};
                    return [file, x.id, x.tag, x.type, x.stage, stageText(x.stage), a.raw_tag, a.raw_scpt, a.dev_name,
                            a.popup, change ? change.text : ""].join(" ").toLowerCase();
                  } });
    }
    data.drawings.forEach(function (d, di) {
      drawingIndex[d.file] = di;
      d.open.forEach(function (x, xi) {
        seen[d.file + "\n" + x.id] = true;
        add(d.file, di, xi, x, changes[d.file + "\n" + x.id]);
      });
    });
    Object.keys(changes).forEach(function (k) {
      if (seen[k]) return;
      var c = changes[k].x;
      var x = { id: c.id, tag: c.new_tag !== undefined ? c.new_tag : c.tag };
      x["class"] = c.new_class !== undefined ? c.new_class : c["class"];
      var di = drawingIndex.hasOwnProperty(c.drawing) ? drawingIndex[c.drawing] : data.drawings.length;
      add(c.drawing, di, 1e9, x, changes[k]);
    });
    rows.sort(function (a, b) { return a.rank - b.rank || a.di - b.di || a.xi - b.xi; });
    return rows;
  }

  function openDeviceSection() {
    root.appendChild(el("h2", null, ["待处理的设备（缺失与猜测在前）"]));
    root.appendChild(note("缺失、猜测、人工修正与排除的设备，测点不在逻辑图库中的设备，以及与上次运行相比有变化的设备；" +
                          "其余设备见各图纸详情与 devices.csv。"));
    var open = [];
    data.drawings.forEach(function (d) { Array.prototype.push.apply(open, d.open); });
    var has = deviceColumns(open);
    var all = openRows(has, changedDevices());
    var classSel = el("select", { id: "filter-class" }, [el("option", { value: "" }, ["全部可信度"])]);
    AUTOMATIC_CLASSES.concat(knowsCorrections() ? CORRECTED_CLASSES : []).forEach(function (c) {
      classSel.appendChild(el("option", { value: c }, [CLASS_NAMES[c]]));
    });
    if (has.library) classSel.appendChild(el("option", { value: "not_in_library" }, ["不在逻辑图库中"]));
    var drawSel = el("select", { id: "filter-drawing" }, [el("option", { value: "" }, ["全部图纸"])]);
    var listed = {};
    all.forEach(function (r) {
      if (!listed[r.file]) drawSel.appendChild(el("option", { value: r.file }, [r.file]));
      listed[r.file] = true;
    });
    var textIn = el("input", { id: "filter-text", type: "search", placeholder: "按元素 ID、测点、阶段、脚本筛选" });
    var count = el("span", { "class": "note" });
    root.appendChild(el("div", { "class": "filters" }, ["可信度", classSel, "图纸", drawSel, "文本", textIn, count]));
    var headers = ["图纸"].concat(deviceHeaders(has), data.changes ? ["与上次运行相比"] : []);
    var table = sortableTable("device-table", headers, all.slice(), function (r) {
      return { "data-class": r.x["class"], "data-in-library": r.x.in_library === false ? "false" : null };
    });
    function apply() {
      var c = classSel.value, d = drawSel.value, t = textIn.value.trim().toLowerCase();
      var rows = all.filter(function (r) {
        var classOk = !c || (c === "not_in_library" ? r.x.in_library === false : r.x["class"] === c);
        // A row's search text is made on the first search only.
        if (t && typeof r.text === "function") r.text = r.text();
        return classOk && (!d || r.file === d) && (!t || r.text.indexOf(t) >= 0);
      });
      count.textContent = "共 " + num(rows.length) + " 行";
      table.setRows(rows);
    }
    [classSel, drawSel].forEach(function (s) { s.addEventListener("change", apply); });
    textIn.addEventListener("input", apply);
    root.appendChild(table);
    apply();
  }

  // The correction table's rows that no element took.
  function overridesSection() {
    var o = data.overrides;
    if (!o) return;
    root.appendChild(el("h2", null, ["人工修正表"]));
    root.appendChild(note("文件: " + o.file + "　给出测点的行: " + num(o.rows) + "　已修正的元素: " + num(o.applied),
                          "overrides-summary"));
    root.appendChild(el("h3", null, ["未使用的修正行（" + num(o.unused.length) + "）"]));
    root.appendChild(simpleTable("unused-overrides", ["行号", "图纸", "元素 ID", "原因"], o.unused.map(function (u) {
      return [u.line, u.drawing, u.id, u.reason];
    })));
  }

  function changesSection() {
    var c = data.changes;
    if (!c) return;
    root.appendChild(el("h2", null, ["与上次运行相比的变化"]));
    root.appendChild(el("h3", null, ["测点或可信度变更的设备（" + num(c.changed.length) + "）"]));
    root.appendChild(simpleTable("changes-changed", ["图纸", "元素 ID", "原测点", "新测点", "原可信度", "新可信度"],
      c.changed.map(function (x) {
        return [x.drawing, x.id, x.old_tag || "（无）", x.new_tag || "（无）", className(x.old_class), className(x.new_class)];
      })));
    [["added", "新增的设备"], ["removed", "移除的设备"]].forEach(function (list) {
      root.appendChild(el("h3", null, [list[1] + "（" + num(c[list[0]].length) + "）"]));
      root.appendChild(simpleTable("changes-" + list[0], ["图纸", "元素 ID", "测点", "可信度"], c[list[0]].map(function (x) {
        return [x.drawing, x.id, x.tag || "（无）", className(x["class"])];
      })));
    });
  }

  function missingSheetsSection() {
    root.appendChild(el("h2", null, ["缺失的 SAMA 逻辑图（注释引用但库中没有）"]));
    root.appendChild(simpleTable("missing-sheets", ["站号 (drop)", "图号 (sheet)", "首次引用的图纸"],
      data.missing_sheets.map(function (s) { return [s.drop, s.sheet, s.first_named_by]; })));
  }

  // Library files the run could not read: listed only when there are any.
  function libraryReadFailuresSection() {
    var failures = data.library_read_failures;
    if (!failures) return;
    root.appendChild(el("h2", null, ["读取失败的 SAMA 文件（库中列出但无法读取）"]));
    root.appendChild(simpleTable("library-read-failures", ["文件", "原因"],
      failures.map(function (f) { return [f.file, f.cause]; })));
  }

  // The final SVG as a picture (its scripts never run) with every device outlined in its class colour.
  function picture(d) {
    var vb = d.view_box;
    var w = parseFloat(d.width), h = parseFloat(d.height);
    if (!vb && w > 0 && h > 0) vb = "0 0 " + w + " " + h;
    var parts = (vb || "").trim().split(/[\s,]+/).map(parseFloat);
    if (parts.length !== 4 || !(parts[2] > 0) || !(parts[3] > 0)) return el("p", { "class": "note" }, ["（成图没有可用的 viewBox，无法标注设备框）"]);
    var ratio = (w > 0 && h > 0) ? w / h : parts[2] / parts[3];
    var box = el("div", { "class": "pic", style: "aspect-ratio:" + ratio });
    box.appendChild(el("img", { src: d.picture, alt: d.output || d.file }));
    var NS = "http://www.w3.org/2000/svg";
    var svg = document.createElementNS(NS, "svg");
    svg.setAttribute("viewBox", parts.join(" "));
    var shown = {};
    d.devices.forEach(function (x) {
      shown[x["class"]] = true;
      if (!x.box) return;
      var r = document.createElementNS(NS, "rect");
      r.setAttribute("x", x.box.x); r.setAttribute("y", x.box.y);
      r.setAttribute("width", Math.max(x.box.width, 1)); r.setAttribute("height", Math.max(x.box.height, 1));
      r.setAttribute("style", "stroke: var(--" + x["class"] + ")");
      r.setAttribute("data-class", x["class"]);
      var title = document.createElementNS(NS, "title");
      title.textContent = x.id + " " + (x.tag || "（无测点）") + " [" + className(x["class"]) + "]";
      r.appendChild(title);
      svg.appendChild(r);
    });
    box.appendChild(svg);
    var legend = el("div", { "class": "legend" }, ["设备框颜色: "]);
    AUTOMATIC_CLASSES.concat(CORRECTED_CLASSES.filter(function (c) { return shown[c]; })).forEach(function (c) {
      legend.appendChild(el("span", null, [classBadge(c)]));
    });
    return el("div", null, [legend, box]);
  }

  // Telemetry and bars carry a class only when a correction table changed them.
  function correctionText(x) {
    if (!x["class"] && x.auto_tag === undefined) return "";
    return (x["class"] ? className(x["class"]) + "，" : "") + "自动结果: " + (x.auto_tag || "（无）") +
           (x.override_line !== undefined ? "，修正表第 " + x.override_line + " 行" : "") + (x.redundant ? "，修正已多余" : "");
  }
  function correctedTable(headers, items, values) {
    var corrected = items.some(function (x) { return correctionText(x) !== ""; });
    return sortableTable(null, headers.concat(corrected ? ["人工修正"] : []), items.map(function (x) {
      var v = values(x).concat(corrected ? [correctionText(x)] : []);
      return { keys: v, make: function () { return v.map(function (t) { return cell(t); }); } };
    }));
  }

  // A drawing's details once its file has been loaded: picture, devices, texts, bars, clutter.
  function fillDetails(det, d) {
    det.appendChild(picture(d));
    var has = deviceColumns(d.devices);
    var rows = d.devices.map(function (x, i) {
      var v = deviceValues(x, has);
      var keys = v.slice(); keys[4] = rankOf(x["class"]);
      return { x: x, i: i, keys: keys, make: function () { return deviceCells(v, has); } };
    }).sort(function (a, b) { return deviceRank(a.x) - deviceRank(b.x) || a.i - b.i; });
    det.appendChild(el("h2", null, ["设备"]));
    det.appendChild(sortableTable(null, deviceHeaders(has), rows, function (r) { return { "data-class": r.x["class"] }; }));
    det.appendChild(el("h2", null, ["遥测与报警文字"]));
    det.appendChild(correctedTable(["元素 ID", "测点", "类别"], d.telemetry, function (x) {
      return [x.id, x.tag, x.kind === "alarm" ? "报警文字" : "遥测"];
    }));
    det.appendChild(el("h2", null, ["棒图"]));
    det.appendChild(correctedTable(["元素 ID", "测点", "下限", "上限"], d.bars, function (x) {
      return [x.id, x.tag, x.min, x.max];
    }));
    det.appendChild(note("清理: 小锁子 " + d.clutter.padlocks + " 个，按钮框 " + d.clutter.button_boxes + " 个，三角 " + d.clutter.triangles + " 个"));
  }

  // Each drawing's details are in drawings/<n>.js beside the page, which calls corvaneDrawing(n, {...})
  // when a script element loads it (that works from a folder, where fetching a file may not).
  var waiting = {};
  window.corvaneDrawing = function (n, d) {
    var done = waiting[n];
    delete waiting[n];
    if (done) done(d);
  };
  function loadDrawing(n, done, failed) {
    if (waiting[n]) return;
    waiting[n] = done;
    var script = el("script", { src: "drawings/" + n + ".js" });
    script.addEventListener("error", function () {
      delete waiting[n];
      script.parentNode.removeChild(script);
      failed();
    });
    document.body.appendChild(script);
  }

  function drawingDetails(entry, n, open) {
    var det = el("details", { "data-file": entry.file });
    det.appendChild(el("summary", null, [entry.file + (entry.output && entry.output !== entry.file ? " → " + entry.output : "") + "　" + outcomeText(entry)]));
    var state = "empty";
    function fill() {
      if (state !== "empty") return;
      if (entry.outcome !== "success") { state = "filled"; det.appendChild(el("p", null, [entry.error])); return; }
      state = "loading";
      var wait = note("正在载入图纸详情…");
      det.appendChild(wait);
      loadDrawing(n, function (d) {
        det.removeChild(wait);
        state = "filled";
        fillDetails(det, d);
        det.setAttribute("data-loaded", "1");
      }, function () {
        state = "empty";
        wait.textContent = "无法载入 drawings/" + n + ".js（应与 index.html 在同一文件夹中）；请重新展开再试。";
      });
    }
    det.addEventListener("toggle", function () { if (det.open) fill(); });
    if (open) { det.open = true; fill(); }
    return det;
  }

  function detailsSection() {
    root.appendChild(el("h2", null, ["各图纸详情（成图与设备框）"]));
    // The drawing that needs attention most is open (the first with a missing device, else with a
    // guessed one); the rest load on a click.
    function firstWith(cls) {
      for (var i = 0; i < data.drawings.length; i++) if (data.drawings[i].counts[cls] > 0) return i;
      return -1;
    }
    var first = firstWith("missing");
    if (first < 0) first = firstWith("guessed");
    data.drawings.forEach(function (d, i) { root.appendChild(drawingDetails(d, i, i === first)); });
  }

  function step2Extras() {
    openDeviceSection();
    overridesSection();
    changesSection();
    missingSheetsSection();
    libraryReadFailuresSection();
    detailsSection();
  }

  function step1Extras() {
    root.appendChild(el("h2", null, ["未绑定的原生对象（需人工补全）"]));
    var rows = [];
    data.drawings.forEach(function (d) {
      d.unbound.forEach(function (o) {
        var v = [d.file, KIND_NAMES[o.kind] || o.kind, o.name, o.script || "", o.label || "", o.x, o.y];
        rows.push({ keys: v, make: function () { return v.map(function (t) { return cell(t, typeof t === "number" ? "num" : null); }); },
                    text: v.join(" ").toLowerCase(), d: d, o: o });
      });
    });
    var kindSel = el("select", { id: "filter-kind" }, [el("option", { value: "" }, ["全部类别"])]);
    Object.keys(KIND_NAMES).forEach(function (k) { kindSel.appendChild(el("option", { value: k }, [KIND_NAMES[k]])); });
    var textIn = el("input", { id: "filter-text", type: "search", placeholder: "按图纸、测点、脚本筛选" });
    var count = el("span", { "class": "note" });
    root.appendChild(el("div", { "class": "filters" }, ["类别", kindSel, "文本", textIn, count]));
    var table = sortableTable("unbound-table", ["图纸", "类别", "测点 / 目标", "脚本", "标签", "x", "y"], rows.slice(),
      function (r) { return { "data-kind": r.o.kind }; });
    function apply() {
      var k = kindSel.value, t = textIn.value.trim().toLowerCase();
      var shown = rows.filter(function (r) { return (!k || r.o.kind === k) && (!t || r.text.indexOf(t) >= 0); });
      count.textContent = "共 " + num(shown.length) + " 个";
      table.setRows(shown);
    }
    kindSel.addEventListener("change", apply);
    textIn.addEventListener("input", apply);
    root.appendChild(table);
    apply();
    root.appendChild(el("h2", null, ["未被任何图纸使用的原生文件"]));
    if (!data.unused_native_files.length) root.appendChild(el("p", { "class": "note" }, ["无"]));
    else root.appendChild(el("ul", { id: "unused-native" }, data.unused_native_files.map(function (f) { return el("li", null, [f]); })));
  }

  header();
  if (data.step === "step2") changesLine();
  totalsCards();
  drawingsTable();
  if (data.step === "step1") step1Extras(); else step2Extras();
  document.documentElement.setAttribute("data-report-ready", "1");
})();
