// Builds the run report page from its data: totals, tables, filters and the drawings' details.
(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("report-data").textContent);
  var root = document.getElementById("report");
  var CLASS_ORDER = { missing: 0, guessed: 1, inferred: 2, confirmed: 3 };
  var CLASS_NAMES = { missing: "缺失", guessed: "猜测", inferred: "推断", confirmed: "已确认" };
  var KIND_NAMES = { item: "设备图元", button: "设备按钮", value_point: "模拟量点", alarm_text: "报警文字",
                     bar: "棒图", jump_button: "跳转按钮" };
  var ROW_LIMIT = 2000;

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
  function classBadge(c) { return el("span", { "class": "cls " + c }, [CLASS_NAMES[c] || c]); }
  function card(title, value, colour) {
    return el("div", { "class": "card" }, [el("div", { "class": "t" }, [title]),
      el("div", { "class": "v", style: colour ? "color:" + colour : null }, [value])]);
  }
  function cell(text, cls) { return el("td", cls ? { "class": cls } : null, [text === null || text === undefined ? "" : text]); }

  // A table whose columns sort on a click; rows are arrays of cell nodes with a sort key per column.
  function sortableTable(id, headers, rows, rowAttrs) {
    var table = el("table", { id: id });
    var head = el("tr");
    var tbody = el("tbody");
    var state = { col: -1, dir: 1 };
    function render() {
      while (tbody.firstChild) tbody.removeChild(tbody.firstChild);
      rows.slice(0, ROW_LIMIT).forEach(function (r) {
        var tr = el("tr", rowAttrs ? rowAttrs(r) : null);
        // Cells are made only for the rows shown: a plant has tens of thousands of devices.
        (r.cells || r.make()).forEach(function (c) { tr.appendChild(c.cloneNode(true)); });
        tbody.appendChild(tr);
      });
    }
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
    table.setRows = function (newRows) { rows = newRows; render(); };
    return table;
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
      ["missing", "guessed", "inferred", "confirmed"].forEach(function (c) {
        cards.push(card(CLASS_NAMES[c], num(t[c]), "var(--" + c + ")"));
      });
      cards.push(card("遥测模拟量", num(t.telemetry), "#d97706"));
      cards.push(card("报警文字", num(t.alarm_texts)));
      cards.push(card("棒图", num(t.bars)));
      cards.push(card("拔除小锁子", num(t.padlocks)));
      cards.push(card("拔除按钮框", num(t.button_boxes)));
      cards.push(card("拔除三角", num(t.triangles)));
      cards.push(card("缺失的 SAMA 图", num(t.missing_sheets), t.missing_sheets ? "var(--missing)" : null));
    }
    root.appendChild(el("div", { "class": "cards", id: "totals" }, cards));
  }

  function outcomeText(d) { return d.outcome === "success" ? "成功" : "失败: " + d.error; }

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
        return { d: d, keys: v, cells: v.map(function (x) { return cell(x, typeof x === "number" ? "num" : null); }) };
      });
    } else {
      headers = ["图纸", "结果", "最终成图", "设备", "缺失", "猜测", "推断", "已确认", "遥测", "报警文字", "棒图"];
      rows = data.drawings.map(function (d) {
        var c = { missing: 0, guessed: 0, inferred: 0, confirmed: 0 };
        d.devices.forEach(function (x) { c[x["class"]]++; });
        var alarms = d.telemetry.filter(function (x) { return x.kind === "alarm"; }).length;
        var v = [d.file, outcomeText(d), d.output || "", d.devices.length, c.missing, c.guessed, c.inferred,
                 c.confirmed, d.telemetry.length - alarms, alarms, d.bars.length];
        return { d: d, keys: v, cells: v.map(function (x) { return cell(x, typeof x === "number" ? "num" : null); }) };
      });
    }
    root.appendChild(sortableTable("drawing-table", headers, rows, function (r) {
      return r.d.outcome === "success" ? null : { "class": "failed" };
    }));
  }

  // Rows of the device table, missing and guessed first, then drawing and document order.
  function deviceRows() {
    var rows = [];
    data.drawings.forEach(function (d, di) {
      d.devices.forEach(function (x, xi) {
        var v = [d.file, x.id, x.tag || "（无）", x.type, x.stage, x["class"], x.script || ""];
        var make = function () {
          return v.map(function (t, i) { return i === 5 ? el("td", null, [classBadge(t)]) : cell(t, i === 2 ? "mono" : null); });
        };
        var keys = v.slice();
        keys[5] = CLASS_ORDER[x["class"]];
        var a = x.annotations || {};
        rows.push({ d: d, x: x, rank: CLASS_ORDER[x["class"]], di: di, xi: xi, keys: keys, make: make,
                    text: [d.file, x.id, x.tag, x.type, x.stage, a.raw_tag, a.raw_scpt, a.dev_name, a.popup].join(" ").toLowerCase() });
      });
    });
    rows.sort(function (a, b) { return a.rank - b.rank || a.di - b.di || a.xi - b.xi; });
    return rows;
  }

  function deviceSection() {
    root.appendChild(el("h2", null, ["设备（缺失与猜测在前）"]));
    var all = deviceRows();
    var classSel = el("select", { id: "filter-class" }, [el("option", { value: "" }, ["全部可信度"])]);
    ["missing", "guessed", "inferred", "confirmed"].forEach(function (c) {
      classSel.appendChild(el("option", { value: c }, [CLASS_NAMES[c]]));
    });
    var drawSel = el("select", { id: "filter-drawing" }, [el("option", { value: "" }, ["全部图纸"])]);
    data.drawings.forEach(function (d) { if (d.devices.length) drawSel.appendChild(el("option", { value: d.file }, [d.file])); });
    var textIn = el("input", { id: "filter-text", type: "search", placeholder: "按元素 ID、测点、阶段、脚本筛选" });
    var count = el("span", { "class": "note" });
    root.appendChild(el("div", { "class": "filters" }, ["可信度", classSel, "图纸", drawSel, "文本", textIn, count]));
    var table = sortableTable("device-table", ["图纸", "元素 ID", "测点", "设备类型", "解析阶段", "可信度", "脚本"], all.slice(),
      function (r) { return { "data-class": r.x["class"] }; });
    function apply() {
      var c = classSel.value, d = drawSel.value, t = textIn.value.trim().toLowerCase();
      var rows = all.filter(function (r) {
        return (!c || r.x["class"] === c) && (!d || r.d.file === d) && (!t || r.text.indexOf(t) >= 0);
      });
      count.textContent = "共 " + num(rows.length) + " 行" + (rows.length > ROW_LIMIT ? "，显示前 " + num(ROW_LIMIT) + " 行，请用筛选缩小范围" : "");
      table.setRows(rows);
    }
    [classSel, drawSel].forEach(function (s) { s.addEventListener("change", apply); });
    textIn.addEventListener("input", apply);
    root.appendChild(table);
    apply();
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
    d.devices.forEach(function (x) {
      if (!x.box) return;
      var r = document.createElementNS(NS, "rect");
      r.setAttribute("x", x.box.x); r.setAttribute("y", x.box.y);
      r.setAttribute("width", Math.max(x.box.width, 1)); r.setAttribute("height", Math.max(x.box.height, 1));
      r.setAttribute("style", "stroke: var(--" + x["class"] + ")");
      r.setAttribute("data-class", x["class"]);
      var title = document.createElementNS(NS, "title");
      title.textContent = x.id + " " + (x.tag || "（无测点）") + " [" + CLASS_NAMES[x["class"]] + "]";
      r.appendChild(title);
      svg.appendChild(r);
    });
    box.appendChild(svg);
    var legend = el("div", { "class": "legend" }, ["设备框颜色: "]);
    ["missing", "guessed", "inferred", "confirmed"].forEach(function (c) { legend.appendChild(el("span", null, [classBadge(c)])); });
    return el("div", null, [legend, box]);
  }

  function drawingDetails(d, open) {
    var det = el("details", { "data-file": d.file });
    det.appendChild(el("summary", null, [d.file + (d.output && d.output !== d.file ? " → " + d.output : "") + "　" + outcomeText(d)]));
    var filled = false;
    function fill() {
      if (filled) return;
      filled = true;
      if (d.outcome !== "success") { det.appendChild(el("p", null, [d.error])); return; }
      det.appendChild(picture(d));
      var rows = d.devices.map(function (x, i) {
        var v = [x.id, x.tag || "（无）", x.type, x.stage, x["class"], x.script || ""];
        var keys = v.slice(); keys[4] = CLASS_ORDER[x["class"]];
        return { x: x, i: i, keys: keys, cells: v.map(function (t, j) { return j === 4 ? el("td", null, [classBadge(t)]) : cell(t, j === 1 ? "mono" : null); }) };
      }).sort(function (a, b) { return CLASS_ORDER[a.x["class"]] - CLASS_ORDER[b.x["class"]] || a.i - b.i; });
      det.appendChild(el("h2", null, ["设备"]));
      det.appendChild(sortableTable(null, ["元素 ID", "测点", "设备类型", "解析阶段", "可信度", "脚本"], rows,
        function (r) { return { "data-class": r.x["class"] }; }));
      det.appendChild(el("h2", null, ["遥测与报警文字"]));
      det.appendChild(sortableTable(null, ["元素 ID", "测点", "类别"], d.telemetry.map(function (x) {
        var v = [x.id, x.tag, x.kind === "alarm" ? "报警文字" : "遥测"];
        return { keys: v, cells: v.map(function (t) { return cell(t); }) };
      })));
      det.appendChild(el("h2", null, ["棒图"]));
      det.appendChild(sortableTable(null, ["元素 ID", "测点", "下限", "上限"], d.bars.map(function (x) {
        var v = [x.id, x.tag, x.min, x.max];
        return { keys: v, cells: v.map(function (t) { return cell(t); }) };
      })));
      det.appendChild(el("p", { "class": "note" }, ["清理: 小锁子 " + d.clutter.padlocks + " 个，按钮框 " + d.clutter.button_boxes + " 个，三角 " + d.clutter.triangles + " 个"]));
    }
    det.addEventListener("toggle", function () { if (det.open) fill(); });
    if (open) { det.open = true; fill(); }
    return det;
  }

  function step2Extras() {
    deviceSection();
    root.appendChild(el("h2", null, ["缺失的 SAMA 逻辑图（注释引用但库中没有）"]));
    if (!data.missing_sheets.length) root.appendChild(el("p", { "class": "note" }, ["无"]));
    else root.appendChild(sortableTable("missing-sheets", ["站号 (drop)", "图号 (sheet)", "首次引用的图纸"],
      data.missing_sheets.map(function (s) {
        var v = [s.drop, s.sheet, s.first_named_by];
        return { keys: v, cells: v.map(function (t) { return cell(t, typeof t === "number" ? "num" : null); }) };
      })));
    root.appendChild(el("h2", null, ["各图纸详情（成图与设备框）"]));
    // The drawing that needs attention most is open (the first with a missing device, else with a
    // guessed one); the rest open on a click.
    function firstWith(cls) {
      for (var i = 0; i < data.drawings.length; i++) {
        if (data.drawings[i].devices.some(function (x) { return x["class"] === cls; })) return i;
      }
      return -1;
    }
    var first = firstWith("missing");
    if (first < 0) first = firstWith("guessed");
    data.drawings.forEach(function (d, i) { root.appendChild(drawingDetails(d, i === first)); });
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
      count.textContent = "共 " + num(shown.length) + " 个" + (shown.length > ROW_LIMIT ? "，显示前 " + num(ROW_LIMIT) + " 个" : "");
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
  totalsCards();
  drawingsTable();
  if (data.step === "step1") step1Extras(); else step2Extras();
  document.documentElement.setAttribute("data-report-ready", "1");
})();
