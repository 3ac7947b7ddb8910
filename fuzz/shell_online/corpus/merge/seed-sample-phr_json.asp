{
 "phrinfo": [
  {
   "id": "201",
   "recordid": "11",
   "mp3id": "11201",
   "typeid": "61",
   "begin": "0",
   "end": "68",
   "name": "全场八折",
   "user": "张三"
  },
  {
   "id": "202",
   "recordid": "11",
   "mp3id": "11202",
   "typeid": "61",
   "begin": "0",
   "end": "71",
   "name": "买一送一",
   "user": ""
  },
  {
   "id": "201",
   "recordid": "12",
   "mp3id": "12201",
   "typeid": "61",
   "begin": "0",
   "end": "68",
   "name": "全场八折",
   "user": "张三"
  },
  {
   "id": "202",
   "recordid": "12",
   "mp3id": "12202",
   "typeid": "61",
   "begin": "0",
   "end": "72",
   "name": "买一送一",
   "user": ""
  }
 ]
}